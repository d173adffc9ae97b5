#pragma once

// Data access: the dataset engine, fields, data sources and links, their
// texts, the concrete datasets, and the sample database
// (CreateSampleDatabase).
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/db_consts.h"
#include "platform/db/dbtypes.h"
#include "platform/db/fields.h"
#include "platform/db/filterexpr.h"
#include "platform/db/memdataset.h"
#include "platform/db/pg_dataset.h"
#include "platform/db/sqlite_catalogue.h"
#include "platform/db/sqlite_counter.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/db/sqlite_sample.h"

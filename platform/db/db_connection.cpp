/*
 * Keeps the clients registered with a connection, each listed at most once, and passes the closing
 * and destruction notices on to them.
 */
#include "platform/db/db_connection.h"

#include <algorithm>

namespace vx {

void TDatabaseConnection::RegisterClient(IConnectionClient* client) {
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end()) FClients.push_back(client);
}

void TDatabaseConnection::UnregisterClient(IConnectionClient* client) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
}

void TDatabaseConnection::NotifyClosing() {
    // A client may unregister while told.
    for (IConnectionClient* client : std::vector<IConnectionClient*>(FClients)) client->ConnectionClosing();
}

void TDatabaseConnection::NotifyDestroyed() {
    for (IConnectionClient* client : std::vector<IConnectionClient*>(FClients)) client->ConnectionDestroyed();
    // A closing keeps the registrations; destruction drops them, since the clients have now
    // forgotten the connection.
    FClients.clear();
}

}  // namespace vx

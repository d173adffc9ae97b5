#pragma once

// What the database connections (SQLite, PostgreSQL) share with the datasets
// that use them: a connection keeps its datasets' registrations and tells
// them when it closes (they close first) and when it goes away (they forget
// it).

#include <vector>

#include "platform/classes/component.h"

namespace vx {

class IConnectionClient {
public:
    // The connection is about to close: close too.
    virtual void ConnectionClosing() = 0;
    // The connection is being destroyed: forget it.
    virtual void ConnectionDestroyed() = 0;

protected:
    ~IConnectionClient() = default;
};

class TDatabaseConnection : public TComponent {
public:
    explicit TDatabaseConnection(TComponent* owner) : TComponent(owner) {}
    // A derived connection tells its clients from its own destructor
    // (NotifyDestroyed), while it is still whole.
    ~TDatabaseConnection() override = default;

    virtual bool GetConnected() const = 0;
    virtual void Open() = 0;

    void RegisterClient(IConnectionClient* client);
    void UnregisterClient(IConnectionClient* client);

protected:
    void NotifyClosing();
    void NotifyDestroyed();

private:
    std::vector<IConnectionClient*> FClients;
};

}  // namespace vx

#pragma once

// Message maps: a class lists the messages it handles and the handler of
// each. Dispatch looks in the most derived class's map first, then in each
// base's map in turn; a message no map handles goes to DefaultHandler.
//
//     class TMyGrid : public TCustomGrid {
//     protected:
//         void WMSize(TWMSize& message);
//         VX_MESSAGE_MAP(TCustomGrid)        // the base class's map is searched next
//             VX_MESSAGE(WM_SIZE, WMSize)
//         VX_END_MESSAGE_MAP
//     };
//
// A handler that wants the inherited handling calls the base's handler by
// name (TCustomGrid::WMSize(message)) or VX_INHERITED(message), which runs
// the base maps' handler for the message, or DefaultHandler when they have
// none. The macros leave the class in a protected section.

#include "platform/win/messages.h"

#define VX_MESSAGE_MAP(Base)                                                   \
protected:                                                                     \
    using VxMessageMapBase = Base;                                             \
    bool DispatchMessageMap(::vx::TMessage& vxMessage) override {              \
        switch (vxMessage.Msg) {
#define VX_MESSAGE(id, handler)                                                \
    case id:                                                                   \
        handler(vxMessage);                                                    \
        return true;
#define VX_END_MESSAGE_MAP                                                     \
    default:                                                                   \
        break;                                                                 \
        }                                                                      \
        return VxMessageMapBase::DispatchMessageMap(vxMessage);                \
    }                                                                          \
                                                                               \
protected:

// The inherited handling of the message inside a handler.
#define VX_INHERITED(message)                                                  \
    do {                                                                       \
        if (!VxMessageMapBase::DispatchMessageMap(message)) DefaultHandler(message); \
    } while (0)

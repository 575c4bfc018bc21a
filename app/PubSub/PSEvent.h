#pragma once

#include <memory>
#include <type_traits>

// The run-time identity of an event class: its name and its parent class.
// Every event class owns exactly one descriptor (see PS_EVENT_CLASS), so
// descriptors compare and hash by address.
struct PSEventClass {
    const char* name;
    // nullptr only for PSEvent itself.
    const PSEventClass* superclass;

    // True for this class and every class derived from it.
    bool isSubclassOf(const PSEventClass& other) const {
        for (const PSEventClass* c = this; c; c = c->superclass) {
            if (c == &other) return true;
        }
        return false;
    }
};

// Base of every event published on the bus. Events are immutable: subclasses
// set their read-only fields at construction and are shared as
// std::shared_ptr<const ...>.
class PSEvent {
public:
    virtual ~PSEvent() = default;

    static const PSEventClass& staticEventClass() {
        static const PSEventClass cls{"PSEvent", nullptr};
        return cls;
    }
    virtual const PSEventClass& eventClass() const { return staticEventClass(); }

    bool isKindOfEventClass(const PSEventClass& cls) const { return eventClass().isSubclassOf(cls); }

    // A new instance made with the class's default constructor.
    template <class Self = PSEvent>
    static std::shared_ptr<Self> event() {
        return std::make_shared<Self>();
    }
};

using PSEventRef = std::shared_ptr<const PSEvent>;

// Declares the class descriptor of an event class; put it first in the class
// body of every event type, naming the direct base:
//
//   class CallJoinedEvent : public CallEvent {
//       PS_EVENT_CLASS(CallJoinedEvent, CallEvent)
//   public:
//       ...
//   };
//
// A class that omits it is delivered as its nearest declared ancestor.
// Leaves the access level at public.
#define PS_EVENT_CLASS(Name, Parent)                                                       \
public:                                                                                    \
    static const ::PSEventClass& staticEventClass() {                                      \
        static_assert(std::is_base_of_v<Parent, Name>, #Name " must derive from " #Parent); \
        static const ::PSEventClass cls{#Name, &Parent::staticEventClass()};               \
        return cls;                                                                        \
    }                                                                                      \
    const ::PSEventClass& eventClass() const override { return staticEventClass(); }       \
    template <class Self = Name>                                                           \
    static std::shared_ptr<Self> event() {                                                 \
        return std::make_shared<Self>();                                                   \
    }

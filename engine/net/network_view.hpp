#pragma once
// Network views on objects: the NetworkView component (view id, owner, named messages, the observed stream)
// and what a game component implements to take part: named-message handlers (KV_NET_METHODS), the observed
// stream (NetworkObserved) and the service's events (NetworkCallbacks). engine::Net (net.hpp) connects them
// to the room client.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/method.hpp"
#include "engine/core/ref.hpp"
#include "engine/data/reflect.hpp"
#include "engine/net/room_client.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// engine values on the wire

inline NetVector2 ToNet(const Vector2& v)
{
    return {v.x, v.y};
}
inline NetVector3 ToNet(const Vector3& v)
{
    return {v.x, v.y, v.z};
}
inline NetQuaternion ToNet(const Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Vector2 FromNet(const NetVector2& v)
{
    return {v.x, v.y};
}
inline Vector3 FromNet(const NetVector3& v)
{
    return {v.x, v.y, v.z};
}
inline Quaternion FromNet(const NetQuaternion& q)
{
    Quaternion result;
    result.x = q.x;
    result.y = q.y;
    result.z = q.z;
    result.w = q.w;
    return result;
}

// The wire value of an argument: int (and enums), bool, float, text, Vector2, Vector3, Quaternion, NetMember.
template <class T> NetValue ToNetValue(const T& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
        return static_cast<std::int32_t>(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        return static_cast<float>(value);
    } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> || std::is_same_v<V, Quaternion>) {
        return ToNet(value);
    } else {
        static_assert(std::is_same_v<V, NetMember>, "a network argument is int, bool, float, text, a vector, a "
                                                    "quaternion or a member");
        return value;
    }
}

// Reads a wire value into an argument; false when the value has another type.
template <class T> bool FromNetValue(const NetValue& value, T& out)
{
    if constexpr (std::is_same_v<T, bool>) {
        const bool* v = std::get_if<bool>(&value);
        return v != nullptr && ((out = *v), true);
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        const std::int32_t* v = std::get_if<std::int32_t>(&value);
        return v != nullptr && ((out = static_cast<T>(*v)), true);
    } else if constexpr (std::is_floating_point_v<T>) {
        const float* v = std::get_if<float>(&value);
        return v != nullptr && ((out = static_cast<T>(*v)), true);
    } else if constexpr (std::is_same_v<T, std::string>) {
        const std::string* v = std::get_if<std::string>(&value);
        return v != nullptr && ((out = *v), true);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        const NetVector2* v = std::get_if<NetVector2>(&value);
        return v != nullptr && ((out = FromNet(*v)), true);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        const NetVector3* v = std::get_if<NetVector3>(&value);
        return v != nullptr && ((out = FromNet(*v)), true);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        const NetQuaternion* v = std::get_if<NetQuaternion>(&value);
        return v != nullptr && ((out = FromNet(*v)), true);
    } else {
        static_assert(std::is_same_v<T, NetMember>, "a network argument is int, bool, float, text, a vector, a "
                                                    "quaternion or a member");
        const NetMember* v = std::get_if<NetMember>(&value);
        return v != nullptr && ((out = *v), true);
    }
}

// observed streams

// A view's observed state in engine types: the owner sends values, the other members receive them in order.
class NetworkStream
{
public:
    explicit NetworkStream(NetStream& stream) : stream_(stream) {}

    bool IsWriting() const { return stream_.IsWriting(); }
    bool IsReading() const { return !stream_.IsWriting(); }

    template <class T> void SendNext(const T& value) { stream_.Write(ToNetValue(value)); }
    // The next value into out; false (out untouched) when there is none or it has another type.
    template <class T> bool ReceiveNext(T& out)
    {
        const NetValue* next = stream_.Peek();
        T value{};
        if (next == nullptr || !FromNetValue(*next, value)) {
            return false;
        }
        stream_.Skip();
        out = value;
        return true;
    }

private:
    NetStream& stream_;
};

// A component whose state a NetworkView streams (the view's "observed" field).
class NetworkObserved
{
public:
    virtual ~NetworkObserved() = default;
    // On the member that drives the view: write the state; on the others: read it in the same order.
    virtual void OnSerializeNetworkView(NetworkStream& stream, const NetMessageInfo& info) = 0;
};

// named-message handlers

struct NetMethodEntry
{
    std::string_view name;
    // false when the message's arguments do not fit the handler (nothing was called)
    bool (*call)(Component&, const NetMessage&) = nullptr;
};

class NetMethodTable
{
public:
    NetMethodTable(const NetMethodTable* base, std::vector<NetMethodEntry> entries)
        : base_(base), entries_(std::move(entries))
    {
    }
    const NetMethodEntry* Find(std::string_view name) const
    {
        for (const auto& e : entries_) {
            if (e.name == name) {
                return &e;
            }
        }
        return base_ != nullptr ? base_->Find(name) : nullptr;
    }

private:
    const NetMethodTable* base_ = nullptr;
    std::vector<NetMethodEntry> entries_;
};

// A component that handles named messages sent on its object's view.
class NetworkHandler
{
public:
    virtual ~NetworkHandler() = default;
    // the named messages this type handles
    virtual const NetMethodTable& GetNetMethods() const = 0;
};

namespace net_detail {

template <class T> constexpr bool kIsInfo = std::is_same_v<std::remove_cvref_t<T>, NetMessageInfo>;

template <class M> struct NetMethodTraits;

template <class C, class R, class... A> struct NetMethodTraits<R (C::*)(A...)>
{
    using Class = C;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};

template <class Tuple> constexpr bool EndsWithInfo()
{
    if constexpr (std::tuple_size_v<Tuple> == 0) {
        return false;
    } else {
        return kIsInfo<std::tuple_element_t<std::tuple_size_v<Tuple> - 1, Tuple>>;
    }
}

template <class T> bool ReadSlot(const NetMessage& message, std::size_t index, T& out)
{
    if constexpr (kIsInfo<T>) {
        out = message.info;
        return true;
    } else {
        return FromNetValue(message.args[index], out);
    }
}

template <auto M, std::size_t... I>
bool CallNetMethod(Component& component, const NetMessage& message, std::index_sequence<I...>)
{
    using Traits = NetMethodTraits<decltype(M)>;
    using Args = typename Traits::Args;
    constexpr bool with_info = EndsWithInfo<Args>();
    constexpr std::size_t values = sizeof...(I) - (with_info ? 1 : 0);
    if (message.args.size() != values) {
        return false;
    }
    Args args{};
    if (!(ReadSlot(message, I, std::get<I>(args)) && ...)) {
        return false;
    }
    (static_cast<typename Traits::Class&>(component).*M)(std::get<I>(args)...);
    return true;
}

} // namespace net_detail

// A handler entry: the method's parameters (int, bool, float, text, vectors, quaternion, NetMember, and a last
// const NetMessageInfo& for the sender when wanted) are read from the message's arguments in order.
template <auto M> NetMethodEntry MakeNetMethod(std::string_view name)
{
    using Args = typename net_detail::NetMethodTraits<decltype(M)>::Args;
    return {name, [](Component& component, const NetMessage& message) {
                return net_detail::CallNetMethod<M>(component, message,
                                                    std::make_index_sequence<std::tuple_size_v<Args>>());
            }};
}

// the service's events, raised on every active component that implements them

class NetworkCallbacks
{
public:
    virtual ~NetworkCallbacks() = default;
    virtual void OnConnectedToService() {}
    virtual void OnJoinedLobby() {}
    virtual void OnRoomListUpdate() {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnJoinRoomFailed(NetErrorCode code, const std::string& text) { (void)code, (void)text; }
    virtual void OnCreateRoomFailed(NetErrorCode code, const std::string& text) { (void)code, (void)text; }
    virtual void OnMemberEntered(const NetMemberInfo& member) { (void)member; }
    virtual void OnMemberLeft(const NetMemberInfo& member) { (void)member; }
    virtual void OnMasterSwitched(const NetMemberInfo& new_master) { (void)new_master; }
    virtual void OnDisconnected(NetDisconnectCause cause) { (void)cause; }
};

// the view

class NetworkView : public Component
{
    KV_COMPONENT(NetworkView, Component)

public:
    // Set in the data of a scene's view (1 .. kNetViewIdsPerMember - 1); given by the service to a view of a
    // network-instantiated object before it wakes.
    int view_id = 0;
    // the component whose state is streamed; it implements NetworkObserved
    Ref<Component> observed;
    KV_FIELDS(NetworkView, view_id, observed)

    int ViewId() const { return view_id; }
    // The owning member (0 for a scene view).
    int Owner() const { return NetViewOwner(view_id); }
    bool IsSceneView() const { return view_id > 0 && view_id < kNetViewIdsPerMember; }
    // This client drives the view: it owns it, or it is a scene view and this client is the master. Outside a
    // room every view is this client's.
    bool IsMine() const;
    // Gives a live view another id (one from RoomClient::AllocateViewId, or a scene id).
    void AssignViewId(int id);

    // Sends a named message on this view (see RoomClient::Send); false outside a room.
    template <class... Args> bool RPC(std::string_view name, NetTarget target, const Args&... args)
    {
        return SendNamed(name, target, 0, {ToNetValue(args)...});
    }
    template <class... Args> bool RPCToMember(std::string_view name, int member, const Args&... args)
    {
        return SendNamed(name, NetTarget::Member, member, {ToNetValue(args)...});
    }

    void Awake() override;
    void OnDestroy() override;

private:
    bool SendNamed(std::string_view name, NetTarget target, int member, std::vector<NetValue> args);
    bool registered_ = false;
};

} // namespace engine

// Inside a component's body, after KV_COMPONENT: the named messages it handles.
#define KV_NET_METHODS(...)                                                                                            \
public:                                                                                                                \
    static const ::engine::NetMethodTable& StaticNetMethods()                                                          \
    {                                                                                                                  \
        static const ::engine::NetMethodTable table(nullptr, {__VA_ARGS__});                                           \
        return table;                                                                                                  \
    }                                                                                                                  \
    const ::engine::NetMethodTable& GetNetMethods() const override                                                     \
    {                                                                                                                  \
        return kv_self::StaticNetMethods();                                                                            \
    }                                                                                                                  \
                                                                                                                       \
private:

// The same for a type whose base already lists named messages (the base's remain handled).
#define KV_NET_METHODS_DERIVED(BaseType, ...)                                                                          \
public:                                                                                                                \
    static const ::engine::NetMethodTable& StaticNetMethods()                                                          \
    {                                                                                                                  \
        static const ::engine::NetMethodTable table(&BaseType::StaticNetMethods(), {__VA_ARGS__});                     \
        return table;                                                                                                  \
    }                                                                                                                  \
    const ::engine::NetMethodTable& GetNetMethods() const override                                                     \
    {                                                                                                                  \
        return kv_self::StaticNetMethods();                                                                            \
    }                                                                                                                  \
                                                                                                                       \
private:

#define KV_NET_METHOD(name) ::engine::MakeNetMethod<&kv_self::name>(#name)

#pragma once
// The room service's wire protocol: typed values, the message kinds and a compact binary encoding.
// One ENet packet carries one message (a kind byte followed by its body), or, from the server, a batch of several
// messages for the same receiver. Every read is bounds-checked, so a truncated, oversized or garbled packet fails
// to decode instead of reading past its end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// values

// Plain vectors of the protocol layer; the engine maps them to its own math types.
struct NetVector2
{
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const NetVector2&) const = default;
};

struct NetVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const NetVector3&) const = default;
};

struct NetQuaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    bool operator==(const NetQuaternion&) const = default;
};

// A member of the room, by its member number.
struct NetMember
{
    int number = 0;
    bool operator==(const NetMember&) const = default;
};

enum class NetValueType : std::uint8_t
{
    Int,
    Bool,
    Float,
    Text,
    Vector2,
    Vector3,
    Quaternion,
    Member
};

// The order of the alternatives is the order of NetValueType.
using NetValue = std::variant<std::int32_t, bool, float, std::string, NetVector2, NetVector3, NetQuaternion, NetMember>;

NetValueType TypeOf(const NetValue& value);
std::string_view NetValueTypeName(NetValueType type);

// Room custom properties, in the order they were set.
using NetProperties = std::vector<std::pair<std::string, NetValue>>;
const NetValue* FindProperty(const NetProperties& properties, std::string_view key);

// constants

// Bumped whenever the encoding changes; a client of another protocol version is refused.
constexpr std::uint16_t kNetProtocolVersion = 2;
// Sent as ENet's connect data: a connection without it is not one of ours.
constexpr std::uint32_t kNetConnectMagic = 0x4B565231u;
constexpr int kNetMaxMembers = 32;
// Room names and nicknames are cut to this many characters (code points).
constexpr std::size_t kNetMaxNameCharacters = 20;
// Member n owns the view ids n * kNetViewIdsPerMember + 1 ... + kNetViewIdsPerMember - 1; ids below
// kNetViewIdsPerMember belong to the scene and are driven by the master client.
constexpr int kNetViewIdsPerMember = 10000;
constexpr int kNetMaxMessageNameBytes = 64;
constexpr int kNetMaxTextBytes = 65535;
constexpr int kNetMaxValues = 255;
constexpr int kNetMaxProperties = 64;

// The member that owns a view id (0: a scene view, driven by the master client).
constexpr int NetViewOwner(int view_id)
{
    return view_id > 0 ? view_id / kNetViewIdsPerMember : 0;
}

enum class NetChannel : std::uint8_t
{
    Reliable = 0, // control, named messages, instantiation, destruction: reliable and ordered
    Stream = 1,   // observed streams: unreliable and sequenced
};
constexpr std::size_t kNetChannelCount = 2;

// Why a connection ended; also ENet's disconnect data.
enum class NetDisconnectCause : std::uint8_t
{
    None = 0,
    ClientRequest,
    ConnectFailed,
    Timeout,
    ServerShutdown,
    VersionMismatch,
    ProtocolMismatch,
    ProtocolError,
    BackgroundTimeout,
    OutputOverflow,     // the server had more queued for the client than it keeps for anyone
    Flooding,           // the client sent far more bytes than the server takes from anyone, for seconds
    TooManyConnections, // the client's address holds as many connections as the server gives one address
    Idle,               // the client sat in the lobby without joining or listing rooms
    Throttled,          // the client's address must wait before it may try that again
};
constexpr NetDisconnectCause kNetLastDisconnectCause = NetDisconnectCause::Throttled;
std::string_view NetDisconnectCauseName(NetDisconnectCause cause);

// Why a create or join request failed.
enum class NetErrorCode : std::uint8_t
{
    None = 0,
    InvalidRequest,
    RoomExists,
    RoomNotFound,
    RoomFull,
    RoomClosed,
    NoMatchFound,
    TooOften, // the member asked to create or join more often than the server allows
};
std::string_view NetErrorCodeName(NetErrorCode code);

enum class NetTarget : std::uint8_t
{
    All,    // every member, the sender's own handler at once
    Others, // every member but the sender
    Master, // the master client
    Member, // one member
};

// Set by the sender on a named message that only the master client may send.
constexpr std::uint8_t kNetRpcMasterOnly = 1u << 0;
// Stamped by the server on every message it forwards.
constexpr std::uint8_t kNetStampModerator = 1u << 0;
constexpr std::uint8_t kNetStampMaster = 1u << 1;

enum class NetKind : std::uint8_t
{
    // client to server
    Hello = 1,
    SetNickname = 2,
    CreateRoom = 3,
    JoinRoom = 4,
    JoinRandom = 5,
    LeaveRoom = 6,
    Rpc = 7,
    Stream = 8,
    Instantiate = 9,
    Destroy = 10,
    ListRooms = 11, // in the lobby: send the room list now (and the client is still looking at it)
                    // server to client (a client that sends one of these forges the server)
    Welcome = 64,
    Refused = 65,
    RoomList = 66,
    RoomJoined = 67,
    JoinFailed = 68,
    CreateFailed = 69,
    LeftRoom = 70,
    MemberEntered = 71,
    MemberLeft = 72,
    MasterSwitched = 73,
    MemberRenamed = 74,
    RelayRpc = 75,
    RelayStream = 76,
    RelayInstantiate = 77,
    RelayDestroy = 78,
    Goodbye = 79,
    // several server messages for one receiver in one packet: each as a length (var u32) and the message
    Batch = 80,
};
constexpr bool IsClientKind(std::uint8_t kind)
{
    return kind >= 1 && kind <= 11;
}
constexpr bool IsServerKind(std::uint8_t kind)
{
    return kind >= 64 && kind <= 80;
}

// encoding

class NetWriter
{
public:
    NetWriter() = default;
    explicit NetWriter(NetKind kind) { WriteU8(static_cast<std::uint8_t>(kind)); }

    void WriteU8(std::uint8_t value) { bytes_.push_back(value); }
    void WriteBool(bool value) { WriteU8(value ? 1 : 0); }
    void WriteVarU32(std::uint32_t value);
    // Zig-zag, so small negative numbers stay short.
    void WriteVarI32(std::int32_t value);
    void WriteF32(float value);
    void WriteText(std::string_view text);
    void WriteBytes(std::span<const std::uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    void WriteValue(const NetValue& value);
    void WriteValues(const std::vector<NetValue>& values);
    void WriteProperties(const NetProperties& properties);
    void WriteTexts(const std::vector<std::string>& texts);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads from a borrowed buffer. The first failed read marks the reader failed and every later read fails too.
class NetReader
{
public:
    explicit NetReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ReadU8(std::uint8_t& out);
    bool ReadBool(bool& out);
    bool ReadVarU32(std::uint32_t& out);
    bool ReadVarI32(std::int32_t& out);
    // Non-finite floats (NaN, infinities) are refused: no peer has a reason to send one.
    bool ReadF32(float& out);
    // Text must be valid UTF-8 and at most max_bytes long. The view points into the buffer.
    bool ReadTextView(std::string_view& out, std::size_t max_bytes = kNetMaxTextBytes);
    bool ReadText(std::string& out, std::size_t max_bytes = kNetMaxTextBytes);
    bool ReadValue(NetValue& out);
    bool ReadValues(std::vector<NetValue>& out);
    // Checks a value list without keeping it (the server forwards the bytes as they are).
    bool SkipValues();
    bool ReadProperties(NetProperties& out);
    bool ReadTexts(std::vector<std::string>& out, std::size_t max_count, std::size_t max_bytes);
    // A positive integer that fits an int, e.g. a view id or a member number.
    bool ReadId(int& out);
    bool SkipBytes(std::size_t count)
    {
        if (!ok_ || count > Remaining()) {
            return Fail();
        }
        position_ += count;
        return true;
    }

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return ok_ && position_ == bytes_.size(); }
    bool Ok() const { return ok_; }
    std::span<const std::uint8_t> Rest() const { return bytes_.subspan(position_); }
    std::span<const std::uint8_t> Whole() const { return bytes_; }
    bool Fail()
    {
        ok_ = false;
        return false;
    }

private:
    bool SkipValue();

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

// messages, client to server

struct NetHello
{
    std::uint16_t protocol_version = kNetProtocolVersion;
    std::string game_version;
    std::string nickname;
    // The moderator token from the client's own settings; empty for everybody else.
    std::string token;
};

struct NetCreateRoom
{
    std::string name; // empty: the server makes one up
    int max_members = kNetMaxMembers;
    bool open = true;
    bool visible = true;
    NetProperties properties;
    std::vector<std::string> lobby_keys; // the property names shown in the lobby's room list
};

struct NetJoinRandom
{
    NetProperties filter; // every entry must equal the room's listed property
    int max_members = 0;  // 0: any
};

struct NetRpc
{
    int view_id = 0;
    std::string name;
    NetTarget target = NetTarget::Others;
    int target_member = 0; // for NetTarget::Member
    std::uint8_t flags = 0;
    std::vector<NetValue> args;
};

struct NetStreamUpdate
{
    int view_id = 0;
    std::uint32_t sequence = 0; // grows by one per update of the view; an older one is stale
    std::vector<NetValue> values;
};

struct NetInstantiate
{
    int view_id = 0;
    std::string template_name;
    NetVector3 position;
    NetQuaternion rotation;
};

// messages, server to client

struct NetRoomInfo
{
    std::string name;
    int member_count = 0;
    int max_members = kNetMaxMembers;
    bool open = true;
    bool visible = true;
    NetProperties properties; // in the lobby's list: only the listed ones; in a joined room: all
};

// One page of the lobby's room list; the list is whole when its last page has arrived.
struct NetRoomListPage
{
    std::uint32_t page = 0;
    std::uint32_t pages = 1;
    std::vector<NetRoomInfo> rooms;
};
// A room list of more rooms than this is not one the client takes.
constexpr std::size_t kNetMaxListedRooms = 65536;

struct NetMemberInfo
{
    int number = 0;
    std::string nickname;
};

struct NetRoomJoined
{
    NetRoomInfo room;
    std::vector<std::string> lobby_keys;
    int local_member = 0;
    int master_member = 0;
    std::vector<NetMemberInfo> members; // in join order
};

struct NetRoomFailed
{
    NetErrorCode code = NetErrorCode::None;
    std::string text;
};

struct NetWelcome
{
    std::string nickname; // as the server cut it
    bool moderator = false;
};

struct NetRefused
{
    NetDisconnectCause cause = NetDisconnectCause::None;
    std::string text;
};

// The server's header on every forwarded message: who sent it and what it vouches for.
struct NetStamp
{
    int sender = 0;
    std::uint8_t flags = 0;
};

// Encoders return the whole packet (kind byte included).
std::vector<std::uint8_t> EncodeHello(const NetHello& message);
std::vector<std::uint8_t> EncodeText(NetKind kind, std::string_view text); // SetNickname, JoinRoom
std::vector<std::uint8_t> EncodeWelcome(const NetWelcome& message);
std::vector<std::uint8_t> EncodeCreateRoom(const NetCreateRoom& message);
std::vector<std::uint8_t> EncodeJoinRandom(const NetJoinRandom& message);
std::vector<std::uint8_t> EncodeEmpty(NetKind kind); // LeaveRoom, ListRooms, LeftRoom
std::vector<std::uint8_t> EncodeRpc(const NetRpc& message);
std::vector<std::uint8_t> EncodeStream(const NetStreamUpdate& message);
std::vector<std::uint8_t> EncodeInstantiate(const NetInstantiate& message);
std::vector<std::uint8_t> EncodeId(NetKind kind, int id);                         // Destroy, MemberLeft, MasterSwitched
std::vector<std::uint8_t> EncodeRefused(NetKind kind, const NetRefused& message); // Refused, Goodbye
// The list cut into pages of at most page_bytes each (a room larger than that gets a page of its own); an empty
// list is one empty page.
std::vector<std::vector<std::uint8_t>> EncodeRoomListPages(const std::vector<NetRoomInfo>& rooms,
                                                           std::size_t page_bytes);
std::vector<std::uint8_t> EncodeRoomJoined(const NetRoomJoined& message);
std::vector<std::uint8_t> EncodeRoomFailed(NetKind kind, const NetRoomFailed& message); // JoinFailed, CreateFailed
std::vector<std::uint8_t> EncodeMember(NetKind kind, const NetMemberInfo& member);      // MemberEntered, MemberRenamed
// A forwarded message: the relay kind, the stamp, then the client's body as it came.
std::vector<std::uint8_t> EncodeRelay(NetKind kind, const NetStamp& stamp, std::span<const std::uint8_t> body);
// Adds a whole message to a batch (an empty batch gets the Batch kind first).
void AppendToBatch(std::vector<std::uint8_t>& batch, std::span<const std::uint8_t> message);
// The bytes a message adds to a batch.
std::size_t BatchedSize(std::size_t message_bytes);

// Decoders read a body (the reader stands after the kind byte) and fail unless it is whole and ends exactly.
bool DecodeHello(NetReader& reader, NetHello& out);
bool DecodeText(NetReader& reader, std::string& out, std::size_t max_bytes);
bool DecodeWelcome(NetReader& reader, NetWelcome& out);
bool DecodeCreateRoom(NetReader& reader, NetCreateRoom& out);
bool DecodeJoinRandom(NetReader& reader, NetJoinRandom& out);
bool DecodeEmpty(NetReader& reader);
bool DecodeRpc(NetReader& reader, NetRpc& out);
bool DecodeStream(NetReader& reader, NetStreamUpdate& out);
bool DecodeInstantiate(NetReader& reader, NetInstantiate& out);
bool DecodeId(NetReader& reader, int& out);
bool DecodeRefused(NetReader& reader, NetRefused& out);
bool DecodeRoomListPage(NetReader& reader, NetRoomListPage& out);
bool DecodeRoomJoined(NetReader& reader, NetRoomJoined& out);
bool DecodeRoomFailed(NetReader& reader, NetRoomFailed& out);
bool DecodeMember(NetReader& reader, NetMemberInfo& out);
bool DecodeStamp(NetReader& reader, NetStamp& out);
// The messages of a batch body, in order; false unless every one is a whole, non-empty server message (never a
// batch itself) and the lengths end exactly at the end of the body. At most max_messages are taken.
bool DecodeBatch(NetReader& reader, std::vector<std::span<const std::uint8_t>>& out, std::size_t max_messages);

// The leading part of a body that the server needs to check before forwarding; the rest is validated in
// place. Each returns false on a malformed body.
struct NetRpcHeader
{
    int view_id = 0;
    std::string_view name;
    NetTarget target = NetTarget::Others;
    int target_member = 0;
    std::uint8_t flags = 0;
};
bool CheckRpcBody(std::span<const std::uint8_t> body, NetRpcHeader& out);
bool CheckStreamBody(std::span<const std::uint8_t> body, int& view_id);
bool CheckInstantiateBody(std::span<const std::uint8_t> body, int& view_id);

} // namespace engine

/*
 * Turns the messages of the room protocol into bytes and back. An encoder starts a NetWriter with
 * the message kind, appends the fields and hands over the buffer; its decoder gets a NetReader
 * already past the kind and reads the same fields in the same order. No field is named or numbered
 * on the wire, so both sides of a message must change together. Decoders check lengths, counts,
 * enum values and floats as they read, and those for whole messages end with AtEnd, so leftover
 * bytes reject a message. A decoder that returns false may have filled part of its output, which
 * must then be dropped.
 */
#include "engine/net/protocol.hpp"

#include "engine/data/utf8.hpp"

#include <bit>
#include <cmath>

namespace engine {

namespace {

// Value tags on the wire. A bool carries its value in the tag.
enum class Tag : std::uint8_t
{
    // These numbers are the format itself: both ends must agree on them, so an existing one can't
    // be renumbered or reused. They are separate from NetValueType, which has a single entry for
    // bool where the wire has two tags.
    Int = 1,
    False = 2,
    True = 3,
    Float = 4,
    Text = 5,
    Vector2 = 6,
    Vector3 = 7,
    Quaternion = 8,
    Member = 9,
};

// Limit for property keys and for lobby keys, applied when reading; the writer does not check it,
// so a longer key is encoded but refused by the other end.
constexpr std::size_t kMaxPropertyKeyBytes = 64;

bool ReadVector3(NetReader& reader, NetVector3& out)
{
    return reader.ReadF32(out.x) && reader.ReadF32(out.y) && reader.ReadF32(out.z);
}

bool ReadQuaternion(NetReader& reader, NetQuaternion& out)
{
    return reader.ReadF32(out.x) && reader.ReadF32(out.y) && reader.ReadF32(out.z) && reader.ReadF32(out.w);
}

// Member has to stay the highest NetTarget value, because the range check uses it as the upper
// bound. A target added after it would be refused here.
bool ReadTarget(NetReader& reader, NetTarget& out)
{
    std::uint8_t value = 0;
    if (!reader.ReadU8(value) || value > static_cast<std::uint8_t>(NetTarget::Member)) {
        return reader.Fail();
    }
    out = static_cast<NetTarget>(value);
    return true;
}

// Reads a one-byte count into an int, so the result is 0 to 255. ReadRoomInfo uses it for the
// current member count as well as for the limit.
bool ReadMaxMembers(NetReader& reader, int& out)
{
    std::uint8_t value = 0;
    if (!reader.ReadU8(value)) {
        return false;
    }
    out = value;
    return true;
}

// The shared layout of a room, used by the room list pages and by RoomJoined; ReadRoomInfo is its
// mirror.
void WriteRoomInfo(NetWriter& writer, const NetRoomInfo& room)
{
    writer.WriteText(room.name);
    // Each count gets one byte, so both must lie in 0 to 255; 256 would be sent as 0.
    writer.WriteU8(static_cast<std::uint8_t>(room.member_count));
    writer.WriteU8(static_cast<std::uint8_t>(room.max_members));
    // Bit 0 is open and bit 1 is visible: an open but hidden room sends 1, an open and visible one
    // 3.
    writer.WriteU8(static_cast<std::uint8_t>((room.open ? 1 : 0) | (room.visible ? 2 : 0)));
    writer.WriteProperties(room.properties);
}

bool ReadRoomInfo(NetReader& reader, NetRoomInfo& out)
{
    std::uint8_t flags = 0;
    if (!reader.ReadText(out.name, 255) || !ReadMaxMembers(reader, out.member_count) ||
        !ReadMaxMembers(reader, out.max_members) || !reader.ReadU8(flags) || !reader.ReadProperties(out.properties)) {
        return false;
    }
    // Only the two known bits are looked at; other bits in the byte are ignored and do not fail
    // the read.
    out.open = (flags & 1) != 0;
    out.visible = (flags & 2) != 0;
    return true;
}

// The body without the kind byte. ReadRpcHeader reads everything up to the flags, and the
// arguments follow as a counted list that can be either decoded or skipped.
void WriteRpcBody(NetWriter& writer, const NetRpc& message)
{
    writer.WriteVarU32(static_cast<std::uint32_t>(message.view_id));
    writer.WriteText(message.name);
    writer.WriteU8(static_cast<std::uint8_t>(message.target));
    writer.WriteVarU32(static_cast<std::uint32_t>(message.target_member));
    writer.WriteU8(message.flags);
    writer.WriteValues(message.args);
}

// Reads an RPC up to its arguments, leaving the reader at their count. DecodeRpc then builds the
// values while CheckRpcBody only skips them. The name is a view into the reader's bytes and must
// not outlive that buffer.
bool ReadRpcHeader(NetReader& reader, NetRpcHeader& out)
{
    if (!reader.ReadId(out.view_id) || !reader.ReadTextView(out.name, kNetMaxMessageNameBytes) || out.name.empty() ||
        !ReadTarget(reader, out.target)) {
        return reader.Fail();
    }
    std::uint32_t member = 0;
    // The member is present for every target, and 0 is accepted here because only
    // NetTarget::Member needs one. The upper bound keeps the later cast to int from turning
    // negative.
    if (!reader.ReadVarU32(member) || member > 0x7FFFFFFFu || !reader.ReadU8(out.flags)) {
        return reader.Fail();
    }
    out.target_member = static_cast<int>(member);
    // A message aimed at one member has to say which; member numbers start at 1, as ReadId also
    // demands.
    if (out.target == NetTarget::Member && out.target_member == 0) {
        return reader.Fail();
    }
    return true;
}

std::vector<std::uint8_t> Finish(NetWriter& writer)
{
    return writer.Take();
}

} // namespace

// Depends on NetValueType listing its entries in the same order as the alternatives of the
// NetValue variant. Reordering either one alone would silently mislabel values.
NetValueType TypeOf(const NetValue& value)
{
    return static_cast<NetValueType>(value.index());
}

std::string_view NetValueTypeName(NetValueType type)
{
    switch (type) {
    case NetValueType::Int:
        return "int";
    case NetValueType::Bool:
        return "bool";
    case NetValueType::Float:
        return "float";
    case NetValueType::Text:
        return "text";
    case NetValueType::Vector2:
        return "vector2";
    case NetValueType::Vector3:
        return "vector3";
    case NetValueType::Quaternion:
        return "quaternion";
    case NetValueType::Member:
        return "member";
    }
    // Reached only by a number outside the enum, for instance one cast from an integer.
    return "?";
}

// Linear search that returns the first match, so with duplicate keys the earlier entry wins;
// ReadProperties does not remove duplicates. The pointer leads into the given list and is invalid
// once that list changes or is destroyed. Null means the key is absent.
const NetValue* FindProperty(const NetProperties& properties, std::string_view key)
{
    for (const auto& [name, value] : properties) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

std::string_view NetDisconnectCauseName(NetDisconnectCause cause)
{
    switch (cause) {
    case NetDisconnectCause::None:
        return "None";
    case NetDisconnectCause::ClientRequest:
        return "ClientRequest";
    case NetDisconnectCause::ConnectFailed:
        return "ConnectFailed";
    case NetDisconnectCause::Timeout:
        return "Timeout";
    case NetDisconnectCause::ServerShutdown:
        return "ServerShutdown";
    case NetDisconnectCause::VersionMismatch:
        return "VersionMismatch";
    case NetDisconnectCause::ProtocolMismatch:
        return "ProtocolMismatch";
    case NetDisconnectCause::ProtocolError:
        return "ProtocolError";
    case NetDisconnectCause::BackgroundTimeout:
        return "BackgroundTimeout";
    case NetDisconnectCause::OutputOverflow:
        return "OutputOverflow";
    case NetDisconnectCause::Flooding:
        return "Flooding";
    case NetDisconnectCause::TooManyConnections:
        return "TooManyConnections";
    case NetDisconnectCause::Idle:
        return "Idle";
    case NetDisconnectCause::Throttled:
        return "Throttled";
    }
    return "Unknown";
}

std::string_view NetErrorCodeName(NetErrorCode code)
{
    switch (code) {
    case NetErrorCode::None:
        return "None";
    case NetErrorCode::InvalidRequest:
        return "InvalidRequest";
    case NetErrorCode::RoomExists:
        return "RoomExists";
    case NetErrorCode::RoomNotFound:
        return "RoomNotFound";
    case NetErrorCode::RoomFull:
        return "RoomFull";
    case NetErrorCode::RoomClosed:
        return "RoomClosed";
    case NetErrorCode::NoMatchFound:
        return "NoMatchFound";
    case NetErrorCode::TooOften:
        return "TooOften";
    }
    return "Unknown";
}

// writer

void NetWriter::WriteVarU32(std::uint32_t value)
{
    // Seven bits per byte, lowest group first, with the top bit set while more follow. 300 becomes
    // AC 02: the low seven bits are 2C, plus the 80 mark, and 300 >> 7 leaves 2. Values below 128
    // take one byte, the largest take five.
    while (value >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Written directly as unsigned, -1 would need five bytes.
void NetWriter::WriteVarI32(std::int32_t value)
{
    // Shifting is done on the unsigned copy, where bits pushed out at the top are simply dropped.
    // For -1 this gives FFFFFFFE, and the XOR with all ones turns it into 1.
    const auto bits = static_cast<std::uint32_t>(value);
    WriteVarU32((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
}

void NetWriter::WriteF32(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

// The length counts bytes, not characters. The text is not checked here, but ReadTextView accepts
// only valid UTF-8 within its limit, so the caller has to supply such text.
void NetWriter::WriteText(std::string_view text)
{
    WriteVarU32(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// Writes a tag and then the payload of that type. ReadValue and SkipValue must both know each tag
// written here, with the same payload layout.
void NetWriter::WriteValue(const NetValue& value)
{
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                WriteU8(static_cast<std::uint8_t>(Tag::Int));
                WriteVarI32(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                WriteU8(static_cast<std::uint8_t>(v ? Tag::True : Tag::False));
            } else if constexpr (std::is_same_v<T, float>) {
                WriteU8(static_cast<std::uint8_t>(Tag::Float));
                WriteF32(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                WriteU8(static_cast<std::uint8_t>(Tag::Text));
                WriteText(v);
            } else if constexpr (std::is_same_v<T, NetVector2>) {
                WriteU8(static_cast<std::uint8_t>(Tag::Vector2));
                WriteF32(v.x);
                WriteF32(v.y);
            } else if constexpr (std::is_same_v<T, NetVector3>) {
                WriteU8(static_cast<std::uint8_t>(Tag::Vector3));
                WriteF32(v.x);
                WriteF32(v.y);
                WriteF32(v.z);
            } else if constexpr (std::is_same_v<T, NetQuaternion>) {
                WriteU8(static_cast<std::uint8_t>(Tag::Quaternion));
                WriteF32(v.x);
                WriteF32(v.y);
                WriteF32(v.z);
                WriteF32(v.w);
            } else {
                // The last branch takes whatever type remains, which is NetMember. The number must
                // be positive, since ReadId refuses 0 and anything above 0x7FFFFFFF.
                WriteU8(static_cast<std::uint8_t>(Tag::Member));
                WriteVarU32(static_cast<std::uint32_t>(v.number));
            }
        },
        value);
}

void NetWriter::WriteValues(const std::vector<NetValue>& values)
{
    WriteVarU32(static_cast<std::uint32_t>(values.size()));
    for (const auto& value : values) {
        WriteValue(value);
    }
}

// Keeps the order of the list and any duplicate keys; each entry is a key text followed by a
// tagged value.
void NetWriter::WriteProperties(const NetProperties& properties)
{
    WriteVarU32(static_cast<std::uint32_t>(properties.size()));
    for (const auto& [key, value] : properties) {
        WriteText(key);
        WriteValue(value);
    }
}

void NetWriter::WriteTexts(const std::vector<std::string>& texts)
{
    WriteVarU32(static_cast<std::uint32_t>(texts.size()));
    for (const auto& text : texts) {
        WriteText(text);
    }
}

// reader

bool NetReader::ReadU8(std::uint8_t& out)
{
    // Checking ok_ as well as the length makes a failure stick: once a read has failed, later
    // reads fail too, so callers can chain several reads and test the result once.
    if (!ok_ || Remaining() < 1) {
        return Fail();
    }
    out = bytes_[position_++];
    return true;
}

bool NetReader::ReadBool(bool& out)
{
    std::uint8_t value = 0;
    // Only 0 and 1 are accepted, so a bool has exactly one encoding for each value.
    if (!ReadU8(value) || value > 1) {
        return Fail();
    }
    out = value == 1;
    return true;
}

// Reverses NetWriter::WriteVarU32: AC 02 gives 2C + (2 << 7) = 44 + 256 = 300. Four bytes supply
// 28 bits, which leaves four for the fifth; its limit also rules out a continuation mark there, so
// a sixth byte is never read. The output is left alone on failure.
bool NetReader::ReadVarU32(std::uint32_t& out)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        std::uint8_t byte = 0;
        if (!ReadU8(byte)) {
            return false;
        }
        // The fifth byte may only hold the top four bits.
        if (i == 4 && byte > 0x0F) {
            return Fail();
        }
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            out = value;
            return true;
        }
    }
    return Fail();
}

bool NetReader::ReadVarI32(std::int32_t& out)
{
    std::uint32_t bits = 0;
    if (!ReadVarU32(bits)) {
        return false;
    }
    // Undoes the folding of WriteVarI32: the lowest bit selects a mask of all zeros or all ones.
    // For 3 that is 1 XOR FFFFFFFF = FFFFFFFE, which is -2.
    out = static_cast<std::int32_t>((bits >> 1) ^ (0u - (bits & 1u)));
    return true;
}

bool NetReader::ReadF32(float& out)
{
    if (!ok_ || Remaining() < 4) {
        return Fail();
    }
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(bytes_[position_ + i]) << (8 * i);
    }
    position_ += 4;
    const float value = std::bit_cast<float>(bits);
    // NaN and infinity stop here, so a decoded position, rotation or argument holds finite numbers
    // only. The bytes are already consumed at this point, but the failure ends the message anyway.
    if (!std::isfinite(value)) {
        return Fail();
    }
    out = value;
    return true;
}

// Returns a view into the reader's own bytes without copying, so the buffer must stay alive and
// unchanged while the view is in use. The length is tested against both the caller's limit and the
// bytes left before the view is formed; otherwise it could reach past the end of the buffer.
bool NetReader::ReadTextView(std::string_view& out, std::size_t max_bytes)
{
    std::uint32_t length = 0;
    if (!ReadVarU32(length) || length > max_bytes || length > Remaining()) {
        return Fail();
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    if (!IsValidUtf8(text)) {
        return Fail();
    }
    position_ += length;
    out = text;
    return true;
}

// The copying form of ReadTextView, for text that has to outlive the message buffer.
bool NetReader::ReadText(std::string& out, std::size_t max_bytes)
{
    std::string_view view;
    if (!ReadTextView(view, max_bytes)) {
        return false;
    }
    out.assign(view);
    return true;
}

// Reads one tagged value, replacing the output only after its whole payload has been read.
bool NetReader::ReadValue(NetValue& out)
{
    std::uint8_t tag = 0;
    if (!ReadU8(tag)) {
        return false;
    }
    switch (static_cast<Tag>(tag)) {
    case Tag::Int: {
        std::int32_t v = 0;
        if (!ReadVarI32(v)) {
            return false;
        }
        out = v;
        return true;
    }
    case Tag::False:
        out = false;
        return true;
    case Tag::True:
        out = true;
        return true;
    case Tag::Float: {
        float v = 0.0f;
        if (!ReadF32(v)) {
            return false;
        }
        out = v;
        return true;
    }
    case Tag::Text: {
        std::string v;
        if (!ReadText(v)) {
            return false;
        }
        out = std::move(v);
        return true;
    }
    case Tag::Vector2: {
        NetVector2 v;
        if (!ReadF32(v.x) || !ReadF32(v.y)) {
            return false;
        }
        out = v;
        return true;
    }
    case Tag::Vector3: {
        NetVector3 v;
        if (!ReadVector3(*this, v)) {
            return false;
        }
        out = v;
        return true;
    }
    case Tag::Quaternion: {
        NetQuaternion v;
        if (!ReadQuaternion(*this, v)) {
            return false;
        }
        out = v;
        return true;
    }
    case Tag::Member: {
        int number = 0;
        if (!ReadId(number)) {
            return false;
        }
        out = NetMember{number};
        return true;
    }
    }
    // An unknown tag fails the whole message: its payload length is not on the wire, so there is
    // no way to step over it.
    return Fail();
}

// Walks over a value with the same checks as ReadValue, including UTF-8 and finite floats, but
// without storing it or allocating a string. The two switches must stay in step, or a body could
// pass the check and then fail to decode at its receiver.
bool NetReader::SkipValue()
{
    std::uint8_t tag = 0;
    if (!ReadU8(tag)) {
        return false;
    }
    // One scratch variable serves all float payloads, since only the success of each read matters.
    float f = 0.0f;
    switch (static_cast<Tag>(tag)) {
    case Tag::Int: {
        std::int32_t v = 0;
        return ReadVarI32(v);
    }
    case Tag::False:
    case Tag::True:
        return true;
    case Tag::Float:
        return ReadF32(f);
    case Tag::Text: {
        std::string_view v;
        return ReadTextView(v);
    }
    case Tag::Vector2:
        return ReadF32(f) && ReadF32(f);
    case Tag::Vector3:
        return ReadF32(f) && ReadF32(f) && ReadF32(f);
    case Tag::Quaternion:
        return ReadF32(f) && ReadF32(f) && ReadF32(f) && ReadF32(f);
    case Tag::Member: {
        int number = 0;
        return ReadId(number);
    }
    }
    return Fail();
}

bool NetReader::ReadValues(std::vector<NetValue>& out)
{
    std::uint32_t count = 0;
    // Every value takes at least one byte, so a count above what is left is a lie.
    if (!ReadVarU32(count) || count > kNetMaxValues || count > Remaining()) {
        return Fail();
    }
    out.clear();
    // Reserving is bounded because the count has already passed both limits; a few bytes claiming
    // millions of values never get this far.
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        NetValue value;
        if (!ReadValue(value)) {
            return false;
        }
        out.push_back(std::move(value));
    }
    return true;
}

bool NetReader::SkipValues()
{
    std::uint32_t count = 0;
    // The same limits as in ReadValues, so a list that can be skipped can also be read.
    if (!ReadVarU32(count) || count > kNetMaxValues || count > Remaining()) {
        return Fail();
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!SkipValue()) {
            return false;
        }
    }
    return true;
}

// Replaces the output with the received list. Entries keep their order and duplicates are kept, so
// FindProperty finds the first. If an entry fails, the ones before it remain in the output.
bool NetReader::ReadProperties(NetProperties& out)
{
    std::uint32_t count = 0;
    if (!ReadVarU32(count) || count > kNetMaxProperties || count > Remaining()) {
        return Fail();
    }
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key;
        NetValue value;
        if (!ReadText(key, kMaxPropertyKeyBytes) || !ReadValue(value)) {
            return false;
        }
        out.emplace_back(std::move(key), std::move(value));
    }
    return true;
}

// Here the caller sets both limits, the number of texts and the bytes in each. An empty text still
// takes its length byte, so comparing the count with the remaining bytes holds for it too.
bool NetReader::ReadTexts(std::vector<std::string>& out, std::size_t max_count, std::size_t max_bytes)
{
    std::uint32_t count = 0;
    if (!ReadVarU32(count) || count > max_count || count > Remaining()) {
        return Fail();
    }
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string text;
        if (!ReadText(text, max_bytes)) {
            return false;
        }
        out.push_back(std::move(text));
    }
    return true;
}

// View ids and member numbers share this rule: 1 to 0x7FFFFFFF. Zero is refused, and the upper
// bound makes the cast to int exact.
bool NetReader::ReadId(int& out)
{
    std::uint32_t value = 0;
    if (!ReadVarU32(value) || value == 0 || value > 0x7FFFFFFFu) {
        return Fail();
    }
    out = static_cast<int>(value);
    return true;
}

// encoders

std::vector<std::uint8_t> EncodeHello(const NetHello& message)
{
    NetWriter writer(NetKind::Hello);
    // The version goes out as two bytes, low one first, rather than as a variable-length number:
    // 0x0102 is sent as 02 01.
    writer.WriteU8(static_cast<std::uint8_t>(message.protocol_version & 0xFF));
    writer.WriteU8(static_cast<std::uint8_t>(message.protocol_version >> 8));
    writer.WriteText(message.game_version);
    writer.WriteText(message.nickname);
    writer.WriteText(message.token);
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeText(NetKind kind, std::string_view text)
{
    NetWriter writer(kind);
    writer.WriteText(text);
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeWelcome(const NetWelcome& message)
{
    NetWriter writer(NetKind::Welcome);
    writer.WriteText(message.nickname);
    writer.WriteBool(message.moderator);
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeCreateRoom(const NetCreateRoom& message)
{
    NetWriter writer(NetKind::CreateRoom);
    writer.WriteText(message.name);
    // Clamped rather than cut down to its low byte: 300 is sent as 255 and -1 as 0, where a plain
    // cast would give 44 and 255.
    writer.WriteU8(static_cast<std::uint8_t>(message.max_members < 0     ? 0
                                             : message.max_members > 255 ? 255
                                                                         : message.max_members));
    writer.WriteU8(static_cast<std::uint8_t>((message.open ? 1 : 0) | (message.visible ? 2 : 0)));
    writer.WriteProperties(message.properties);
    writer.WriteTexts(message.lobby_keys);
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeJoinRandom(const NetJoinRandom& message)
{
    NetWriter writer(NetKind::JoinRandom);
    writer.WriteProperties(message.filter);
    writer.WriteU8(static_cast<std::uint8_t>(message.max_members < 0     ? 0
                                             : message.max_members > 255 ? 255
                                                                         : message.max_members));
    return Finish(writer);
}

// For kinds that carry no fields; the message is the kind alone, and DecodeEmpty insists that
// nothing follows it.
std::vector<std::uint8_t> EncodeEmpty(NetKind kind)
{
    NetWriter writer(kind);
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeRpc(const NetRpc& message)
{
    NetWriter writer(NetKind::Rpc);
    WriteRpcBody(writer, message);
    return Finish(writer);
}

// CheckStreamBody reads this same layout from a relayed body, so the order of view id, sequence
// and values is shared by three functions.
std::vector<std::uint8_t> EncodeStream(const NetStreamUpdate& message)
{
    NetWriter writer(NetKind::Stream);
    writer.WriteVarU32(static_cast<std::uint32_t>(message.view_id));
    writer.WriteVarU32(message.sequence);
    writer.WriteValues(message.values);
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeInstantiate(const NetInstantiate& message)
{
    NetWriter writer(NetKind::Instantiate);
    writer.WriteVarU32(static_cast<std::uint32_t>(message.view_id));
    writer.WriteText(message.template_name);
    writer.WriteF32(message.position.x);
    writer.WriteF32(message.position.y);
    writer.WriteF32(message.position.z);
    writer.WriteF32(message.rotation.x);
    writer.WriteF32(message.rotation.y);
    writer.WriteF32(message.rotation.z);
    writer.WriteF32(message.rotation.w);
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeId(NetKind kind, int id)
{
    NetWriter writer(kind);
    writer.WriteVarU32(static_cast<std::uint32_t>(id));
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeRefused(NetKind kind, const NetRefused& message)
{
    NetWriter writer(kind);
    writer.WriteU8(static_cast<std::uint8_t>(message.cause));
    writer.WriteText(message.text);
    return Finish(writer);
}

// Splits the room list into messages whose rooms add up to at most page_bytes. The limit covers
// the encoded rooms only; the kind and the three numbers at the head of each page come on top.
// Each page states its index and the total, so the receiver can tell when it has them all.
std::vector<std::vector<std::uint8_t>> EncodeRoomListPages(const std::vector<NetRoomInfo>& rooms,
                                                           std::size_t page_bytes)
{
    // Each room encoded once; then consecutive rooms are grouped while they fit.
    std::vector<std::vector<std::uint8_t>> encoded;
    encoded.reserve(rooms.size());
    for (const auto& room : rooms) {
        NetWriter writer;
        WriteRoomInfo(writer, room);
        encoded.push_back(writer.Take());
    }
    std::vector<std::pair<std::size_t, std::size_t>> groups; // [first, end) of each page
    std::size_t first = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // The test i > first gives every page at least one room, so a room larger than page_bytes
        // gets a page to itself. With sizes 40, 50, 30 and a limit of 100, the first two make 90,
        // the third would make 120, and the pages are [0, 2) and [2, 3).
        if (i > first && bytes + encoded[i].size() > page_bytes) {
            groups.emplace_back(first, i);
            first = i;
            bytes = 0;
        }
        bytes += encoded[i].size();
    }
    // Closes the last page. With no rooms this adds [0, 0), so an empty list is still sent as one
    // page with no rooms, which DecodeRoomListPage needs because it refuses a total of 0.
    groups.emplace_back(first, encoded.size());
    std::vector<std::vector<std::uint8_t>> pages;
    pages.reserve(groups.size());
    for (std::size_t page = 0; page < groups.size(); ++page) {
        const auto [begin, end] = groups[page];
        NetWriter writer(NetKind::RoomList);
        writer.WriteVarU32(static_cast<std::uint32_t>(page));
        // The total has to be known before the first page is written, which is why the grouping is
        // a separate pass.
        writer.WriteVarU32(static_cast<std::uint32_t>(groups.size()));
        writer.WriteVarU32(static_cast<std::uint32_t>(end - begin));
        for (std::size_t i = begin; i < end; ++i) {
            writer.WriteBytes(encoded[i]);
        }
        pages.push_back(Finish(writer));
    }
    return pages;
}

std::vector<std::uint8_t> EncodeRoomJoined(const NetRoomJoined& message)
{
    NetWriter writer(NetKind::RoomJoined);
    WriteRoomInfo(writer, message.room);
    writer.WriteTexts(message.lobby_keys);
    writer.WriteVarU32(static_cast<std::uint32_t>(message.local_member));
    writer.WriteVarU32(static_cast<std::uint32_t>(message.master_member));
    writer.WriteVarU32(static_cast<std::uint32_t>(message.members.size()));
    for (const auto& member : message.members) {
        writer.WriteVarU32(static_cast<std::uint32_t>(member.number));
        writer.WriteText(member.nickname);
    }
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeRoomFailed(NetKind kind, const NetRoomFailed& message)
{
    NetWriter writer(kind);
    writer.WriteU8(static_cast<std::uint8_t>(message.code));
    writer.WriteText(message.text);
    return Finish(writer);
}

std::vector<std::uint8_t> EncodeMember(NetKind kind, const NetMemberInfo& member)
{
    NetWriter writer(kind);
    writer.WriteVarU32(static_cast<std::uint32_t>(member.number));
    writer.WriteText(member.nickname);
    return Finish(writer);
}

// Wraps a body that is already encoded: the sender and flags go in front and the body bytes are
// copied unchanged. DecodeStamp reads the front part and leaves the reader at the body.
std::vector<std::uint8_t> EncodeRelay(NetKind kind, const NetStamp& stamp, std::span<const std::uint8_t> body)
{
    NetWriter writer(kind);
    writer.WriteVarU32(static_cast<std::uint32_t>(stamp.sender));
    writer.WriteU8(stamp.flags);
    writer.WriteBytes(body);
    return Finish(writer);
}

// Adds one complete message, its kind byte included, behind its length. The first message also
// puts the Batch kind at the front, so an empty vector is the proper start of a new batch. The
// message must not be empty or itself a batch, as DecodeBatch refuses both.
void AppendToBatch(std::vector<std::uint8_t>& batch, std::span<const std::uint8_t> message)
{
    if (batch.empty()) {
        batch.push_back(static_cast<std::uint8_t>(NetKind::Batch));
    }
    // The length as NetWriter::WriteVarU32 writes it, without a writer of its own (the relay's hot path).
    auto length = static_cast<std::uint32_t>(message.size());
    while (length >= 0x80) {
        batch.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    batch.push_back(static_cast<std::uint8_t>(length));
    batch.insert(batch.end(), message.begin(), message.end());
}

// The bytes AppendToBatch adds for one message: 127 gives 128, while 128 needs a two-byte length
// and gives 130. The single kind byte at the front of the batch is not counted. Both functions
// have to agree on how long a length is.
std::size_t BatchedSize(std::size_t message_bytes)
{
    std::size_t length_bytes = 1;
    for (std::size_t rest = message_bytes >> 7; rest != 0; rest >>= 7) {
        ++length_bytes;
    }
    return length_bytes + message_bytes;
}

// decoders

bool DecodeHello(NetReader& reader, NetHello& out)
{
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (!reader.ReadU8(low) || !reader.ReadU8(high)) {
        return false;
    }
    // The bytes arrive low first, so 02 01 becomes 0x0102.
    out.protocol_version = static_cast<std::uint16_t>(low | (high << 8));
    return reader.ReadText(out.game_version, 255) && reader.ReadText(out.nickname, 255) &&
           reader.ReadText(out.token, 255) && reader.AtEnd();
}

bool DecodeText(NetReader& reader, std::string& out, std::size_t max_bytes)
{
    return reader.ReadText(out, max_bytes) && reader.AtEnd();
}

bool DecodeWelcome(NetReader& reader, NetWelcome& out)
{
    return reader.ReadText(out.nickname, 255) && reader.ReadBool(out.moderator) && reader.AtEnd();
}

bool DecodeCreateRoom(NetReader& reader, NetCreateRoom& out)
{
    std::uint8_t flags = 0;
    if (!reader.ReadText(out.name, 255) || !ReadMaxMembers(reader, out.max_members) || !reader.ReadU8(flags) ||
        !reader.ReadProperties(out.properties) ||
        !reader.ReadTexts(out.lobby_keys, kNetMaxProperties, kMaxPropertyKeyBytes)) {
        return false;
    }
    out.open = (flags & 1) != 0;
    out.visible = (flags & 2) != 0;
    return reader.AtEnd();
}

bool DecodeJoinRandom(NetReader& reader, NetJoinRandom& out)
{
    return reader.ReadProperties(out.filter) && ReadMaxMembers(reader, out.max_members) && reader.AtEnd();
}

bool DecodeEmpty(NetReader& reader)
{
    return reader.AtEnd();
}

bool DecodeRpc(NetReader& reader, NetRpc& out)
{
    NetRpcHeader header;
    if (!ReadRpcHeader(reader, header)) {
        return false;
    }
    // Copied field by field because the header only views the name in the message buffer, while
    // NetRpc owns its text.
    out.view_id = header.view_id;
    out.name.assign(header.name);
    out.target = header.target;
    out.target_member = header.target_member;
    out.flags = header.flags;
    return reader.ReadValues(out.args) && reader.AtEnd();
}

bool DecodeStream(NetReader& reader, NetStreamUpdate& out)
{
    return reader.ReadId(out.view_id) && reader.ReadVarU32(out.sequence) && reader.ReadValues(out.values) &&
           reader.AtEnd();
}

// An empty template name is refused along with malformed fields; the check stands between the
// reads so that the rest is not parsed in vain.
bool DecodeInstantiate(NetReader& reader, NetInstantiate& out)
{
    return reader.ReadId(out.view_id) && reader.ReadText(out.template_name, 255) && !out.template_name.empty() &&
           ReadVector3(reader, out.position) && ReadQuaternion(reader, out.rotation) && reader.AtEnd();
}

bool DecodeId(NetReader& reader, int& out)
{
    return reader.ReadId(out) && reader.AtEnd();
}

bool DecodeRefused(NetReader& reader, NetRefused& out)
{
    std::uint8_t cause = 0;
    // Values beyond the last known cause are refused instead of being cast into an enum entry that
    // does not exist. A new cause therefore needs kNetLastDisconnectCause moved with it.
    if (!reader.ReadU8(cause) || cause > static_cast<std::uint8_t>(kNetLastDisconnectCause)) {
        return reader.Fail();
    }
    out.cause = static_cast<NetDisconnectCause>(cause);
    return reader.ReadText(out.text, 1024) && reader.AtEnd();
}

bool DecodeRoomListPage(NetReader& reader, NetRoomListPage& page)
{
    std::uint32_t count = 0;
    // Requires page < pages and a total within kNetMaxListedRooms, so code that collects pages
    // gets a usable index and a bounded total. The room count is held to the same limit, and to
    // the bytes left, before memory is reserved.
    if (!reader.ReadVarU32(page.page) || !reader.ReadVarU32(page.pages) || page.pages == 0 ||
        page.pages > kNetMaxListedRooms || page.page >= page.pages || !reader.ReadVarU32(count) ||
        count > kNetMaxListedRooms || count > reader.Remaining()) {
        return reader.Fail();
    }
    std::vector<NetRoomInfo>& out = page.rooms;
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        NetRoomInfo room;
        if (!ReadRoomInfo(reader, room)) {
            return false;
        }
        out.push_back(std::move(room));
    }
    return reader.AtEnd();
}

bool DecodeRoomJoined(NetReader& reader, NetRoomJoined& out)
{
    if (!ReadRoomInfo(reader, out.room) || !reader.ReadTexts(out.lobby_keys, kNetMaxProperties, kMaxPropertyKeyBytes) ||
        !reader.ReadId(out.local_member) || !reader.ReadId(out.master_member)) {
        return false;
    }
    std::uint32_t count = 0;
    // The count is checked on its own before the loop, so one above the member limit fails before
    // any member is read.
    if (!reader.ReadVarU32(count) || count > static_cast<std::uint32_t>(kNetMaxMembers) || count > reader.Remaining()) {
        return reader.Fail();
    }
    out.members.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        NetMemberInfo member;
        if (!reader.ReadId(member.number) || !reader.ReadText(member.nickname, 255)) {
            return false;
        }
        out.members.push_back(std::move(member));
    }
    return reader.AtEnd();
}

bool DecodeRoomFailed(NetReader& reader, NetRoomFailed& out)
{
    std::uint8_t code = 0;
    // TooOften serves as the highest valid code; a code added after it would be refused until this
    // bound moves.
    if (!reader.ReadU8(code) || code > static_cast<std::uint8_t>(NetErrorCode::TooOften)) {
        return reader.Fail();
    }
    out.code = static_cast<NetErrorCode>(code);
    return reader.ReadText(out.text, 1024) && reader.AtEnd();
}

bool DecodeMember(NetReader& reader, NetMemberInfo& out)
{
    return reader.ReadId(out.number) && reader.ReadText(out.nickname, 255) && reader.AtEnd();
}

// Does not test AtEnd, unlike the decoders of whole messages, because the relayed body follows the
// stamp.
bool DecodeStamp(NetReader& reader, NetStamp& out)
{
    return reader.ReadId(out.sender) && reader.ReadU8(out.flags);
}

// Splits a batch into its messages without copying: each span points into the reader's buffer,
// starts with the message's kind byte and lasts only as long as that buffer. The contents are not
// decoded here, only the framing and the kind. On failure the list may hold the messages found so
// far.
bool DecodeBatch(NetReader& reader, std::vector<std::span<const std::uint8_t>>& out, std::size_t max_messages)
{
    out.clear();
    while (reader.Ok() && reader.Remaining() > 0) {
        std::uint32_t length = 0;
        // A length of 0 is refused because the next step reads the kind from the first byte.
        // Testing the list size before adding means that max_messages are accepted and one more
        // fails the batch.
        if (!reader.ReadVarU32(length) || length == 0 || length > reader.Remaining() || out.size() >= max_messages) {
            return reader.Fail();
        }
        const auto message = reader.Rest().first(length);
        const std::uint8_t kind = message[0];
        // A batch inside a batch is refused, so unpacking never has to recurse.
        if (!IsServerKind(kind) || kind == static_cast<std::uint8_t>(NetKind::Batch)) {
            return reader.Fail();
        }
        out.push_back(message);
        reader.SkipBytes(length);
    }
    return reader.AtEnd() && !out.empty();
}

// Checks an entire RPC body, arguments included, without building the values. The header's name
// points into the body, so the header must not be used after the body's buffer is gone.
bool CheckRpcBody(std::span<const std::uint8_t> body, NetRpcHeader& out)
{
    NetReader reader(body);
    return ReadRpcHeader(reader, out) && reader.SkipValues() && reader.AtEnd();
}

// The view id is stored as soon as it has been read, so it may be set even when a later part
// fails; use it only if the result is true.
bool CheckStreamBody(std::span<const std::uint8_t> body, int& view_id)
{
    NetReader reader(body);
    std::uint32_t sequence = 0;
    return reader.ReadId(view_id) && reader.ReadVarU32(sequence) && reader.SkipValues() && reader.AtEnd();
}

// Decodes the message in full, since it has no variable list worth skipping, and keeps only the
// view id. Unlike in CheckStreamBody, the output is written on success alone.
bool CheckInstantiateBody(std::span<const std::uint8_t> body, int& view_id)
{
    NetReader reader(body);
    NetInstantiate message;
    if (!DecodeInstantiate(reader, message)) {
        return false;
    }
    view_id = message.view_id;
    return true;
}

} // namespace engine

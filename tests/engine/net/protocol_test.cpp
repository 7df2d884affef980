// The wire protocol: values survive a round trip, and no truncated or garbled packet decodes or crashes.
#include "engine/data/utf8.hpp"
#include "engine/net/net_text.hpp"
#include "engine/net/protocol.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace engine {
namespace {

// Drives the packet encoders and decoders directly on byte vectors, with no sockets. A packet
// starts with a kind byte, which Body drops because the decoders start after it; the packet must
// therefore hold at least one byte and must outlive the returned span, which owns nothing. One
// table of sample messages feeds both the truncation test and the random-bytes test, so a message
// added there gets both. Further tests cover refused values, the checks that read just the header,
// batches, and the text helpers for logs and names.
std::span<const std::uint8_t> Body(const std::vector<std::uint8_t>& packet)
{
    return std::span<const std::uint8_t>(packet).subspan(1);
}

TEST(NetProtocol, Every_value_type_survives_a_round_trip)
{
    // The two ends of the integer range show that sign and full width survive. The Cyrillic text
    // has letters of two bytes each and would come back cut if its length were counted in letters.
    const std::vector<NetValue> values = {
        std::int32_t{0},
        std::int32_t{-1},
        std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max(),
        true,
        false,
        -12.5f,
        std::string{},
        std::string{"Привет | мир"},
        NetVector2{1.0f, -2.0f},
        NetVector3{1.5f, 2.5f, -3.5f},
        NetQuaternion{0.0f, 0.7071f, 0.0f, 0.7071f},
        NetMember{7},
    };
    NetRpc rpc{120001, "Receive_Action", NetTarget::Member, 3, kNetRpcMasterOnly, values};
    const auto packet = EncodeRpc(rpc);
    ASSERT_EQ(packet[0], static_cast<std::uint8_t>(NetKind::Rpc));
    NetReader reader(Body(packet));
    NetRpc decoded;
    ASSERT_TRUE(DecodeRpc(reader, decoded));
    EXPECT_EQ(decoded.view_id, rpc.view_id);
    EXPECT_EQ(decoded.name, rpc.name);
    EXPECT_EQ(decoded.target, NetTarget::Member);
    EXPECT_EQ(decoded.target_member, 3);
    EXPECT_EQ(decoded.flags, kNetRpcMasterOnly);
    ASSERT_EQ(decoded.args.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(TypeOf(decoded.args[i]), TypeOf(values[i])) << i;
        // The comparison is exact, with no tolerance even for floats such as 0.7071f, so the wire
        // has to carry a float's value unchanged.
        EXPECT_TRUE(decoded.args[i] == values[i]) << "value " << i;
    }
}

// Every message the two sides exchange, encoded, with its decoder.
struct Sample
{
    const char* name;
    std::vector<std::uint8_t> packet;
    // Decodes into a message of its own that is then thrown away, so the tests learn just success
    // or failure. The reader must stand after the kind byte.
    std::function<bool(NetReader&)> decode;
};

std::vector<Sample> Samples()
{
    // Serves the room list and room joined samples and lends its properties to the create sample,
    // so a property list with an integer and a text passes through all three decoders.
    NetRoomInfo room{"Room", 3, 32, true, true, {{"v", std::int32_t{5}}, {"mode", std::string{"free"}}}};
    return {
        {"hello", EncodeHello({kNetProtocolVersion, "Kolvane_V1", "Ivan", "token"}),
         [](NetReader& r) {
             NetHello m;
             return DecodeHello(r, m);
         }},
        {"welcome", EncodeWelcome({"Ivan", true}),
         [](NetReader& r) {
             NetWelcome m;
             return DecodeWelcome(r, m);
         }},
        {"create", EncodeCreateRoom({"Room", 32, true, true, room.properties, {"v"}}),
         [](NetReader& r) {
             NetCreateRoom m;
             return DecodeCreateRoom(r, m);
         }},
        {"join random", EncodeJoinRandom({{{"v", std::int32_t{5}}}, 0}),
         [](NetReader& r) {
             NetJoinRandom m;
             return DecodeJoinRandom(r, m);
         }},
        {"rpc", EncodeRpc({10001, "Damage_NET", NetTarget::Others, 0, 0, {std::int32_t{25}, NetVector3{1, 2, 3}}}),
         [](NetReader& r) {
             NetRpc m;
             return DecodeRpc(r, m);
         }},
        {"stream", EncodeStream({10001, 77, {NetVector3{1, 2, 3}, std::int32_t{2}, true, NetVector2{4, 5}}}),
         [](NetReader& r) {
             NetStreamUpdate m;
             return DecodeStream(r, m);
         }},
        {"instantiate", EncodeInstantiate({10002, "Man_Player", {1, 2, 3}, {0, 0, 0, 1}}),
         [](NetReader& r) {
             NetInstantiate m;
             return DecodeInstantiate(r, m);
         }},
        {"destroy", EncodeId(NetKind::Destroy, 10002),
         [](NetReader& r) {
             int id = 0;
             return DecodeId(r, id);
         }},
        {"refused", EncodeRefused(NetKind::Refused, {NetDisconnectCause::VersionMismatch, "no"}),
         [](NetReader& r) {
             NetRefused m;
             return DecodeRefused(r, m);
         }},
        {"room list", EncodeRoomListPages({room, room}, 4096).at(0),
         [](NetReader& r) {
             NetRoomListPage m;
             return DecodeRoomListPage(r, m);
         }},
        {"room joined", EncodeRoomJoined({room, {"v"}, 2, 1, {{1, "Ivan"}, {2, "Olga"}}}),
         [](NetReader& r) {
             NetRoomJoined m;
             return DecodeRoomJoined(r, m);
         }},
        {"join failed", EncodeRoomFailed(NetKind::JoinFailed, {NetErrorCode::RoomFull, "full"}),
         [](NetReader& r) {
             NetRoomFailed m;
             return DecodeRoomFailed(r, m);
         }},
        {"member", EncodeMember(NetKind::MemberEntered, {4, "Olga"}),
         [](NetReader& r) {
             NetMemberInfo m;
             return DecodeMember(r, m);
         }},
    };
}

TEST(NetProtocol, Every_message_decodes_whole_and_fails_on_every_truncation_or_trailing_byte)
{
    for (const auto& sample : Samples()) {
        const auto body = Body(sample.packet);
        {
            NetReader reader(body);
            EXPECT_TRUE(sample.decode(reader)) << sample.name;
        }
        // Lengths run from 0 to one less than the body, so an empty body must fail as well. Each
        // cut gets a fresh reader, because a reader keeps its position.
        for (std::size_t length = 0; length < body.size(); ++length) {
            NetReader reader(body.first(length));
            EXPECT_FALSE(sample.decode(reader)) << sample.name << " cut to " << length << " bytes";
        }
        // One extra zero must fail too, so a decoder has to check that it used up the body and not
        // merely that it found its fields.
        std::vector<std::uint8_t> longer(body.begin(), body.end());
        longer.push_back(0);
        NetReader reader(longer);
        EXPECT_FALSE(sample.decode(reader)) << sample.name << " with a trailing byte";
    }
}

TEST(NetProtocol, Random_and_flipped_bytes_never_read_out_of_bounds)
{
    // The seed is fixed and the standard defines this engine's sequence, so a failing round comes
    // back with the same bytes on the next run.
    std::mt19937 random(1234);
    const auto samples = Samples();
    for (int round = 0; round < 20000; ++round) {
        // There are 13 samples, an odd number, so each one meets both branches below: round 0
        // flips bytes of the hello and round 13 gives its decoder random bytes. With an even
        // number a sample would stay in one branch for good.
        const auto& sample = samples[round % samples.size()];
        std::vector<std::uint8_t> body(sample.packet.begin() + 1, sample.packet.end());
        if (round % 2 == 0) {
            // Flip a few bytes of a valid message.
            for (int flips = 0; flips < 3 && !body.empty(); ++flips) {
                // The new byte may equal the old one and the same place may be hit twice, so a
                // round can leave the message valid. That is why the decoder's result is not
                // checked.
                body[random() % body.size()] = static_cast<std::uint8_t>(random());
            }
        } else {
            // Lengths go from 0 to 63, so the empty body is tried as well.
            body.resize(random() % 64);
            for (auto& byte : body) {
                byte = static_cast<std::uint8_t>(random());
            }
        }
        NetReader reader(body);
        sample.decode(reader); // may fail; must not crash (run under a sanitizer to see a bad read)
        EXPECT_LE(reader.Position(), body.size());
    }
}

TEST(NetProtocol, Reader_refuses_values_no_peer_has_reason_to_send)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> body; // a value list
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint8_t nan_bytes[4];
    std::memcpy(nan_bytes, &nan, 4);
    // Each body is a count, then a tag and its payload. 0x7F announces 127 values with a single
    // byte left. In the UTF-8 case 0xC3 opens a two-byte character that 0x28 cannot continue, and
    // in the one after it a length of 0x40 asks for 64 bytes where one follows.
    const std::vector<Case> cases = {
        {"a count larger than the bytes left", {0x7F, 0x01}},
        {"more values than the limit", {0x80, 0x02}},
        {"an unknown value tag", {0x01, 0xEE}},
        {"a NaN float", {0x01, 0x04, nan_bytes[0], nan_bytes[1], nan_bytes[2], nan_bytes[3]}},
        {"text that is not UTF-8", {0x01, 0x05, 0x02, 0xC3, 0x28}},
        {"text longer than the packet", {0x01, 0x05, 0x40, 'a'}},
        {"a varint of six bytes", {0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"member number zero", {0x01, 0x09, 0x00}},
    };
    for (const auto& c : cases) {
        NetReader reader(c.body);
        std::vector<NetValue> values;
        EXPECT_FALSE(reader.ReadValues(values)) << c.what;
        // Skipping has to refuse the same bodies as reading. Were it more lenient, a check built
        // on skipping could pass a message that its receiver then fails to decode.
        NetReader skipper(c.body);
        EXPECT_FALSE(skipper.SkipValues()) << c.what;
    }
}

TEST(NetProtocol, Server_side_checks_read_the_header_and_validate_the_rest)
{
    const auto rpc = EncodeRpc({30001,
                                "SendMassage_NET",
                                NetTarget::Master,
                                0,
                                kNetRpcMasterOnly,
                                {std::string("Ivan"), std::string("hello")}});
    NetRpcHeader header;
    ASSERT_TRUE(CheckRpcBody(Body(rpc), header));
    EXPECT_EQ(header.view_id, 30001);
    EXPECT_EQ(header.name, "SendMassage_NET");
    EXPECT_EQ(header.target, NetTarget::Master);
    EXPECT_EQ(header.flags, kNetRpcMasterOnly);

    auto broken = rpc;
    broken.back() = 0xC3; // the last text now ends inside a character
    // The header fields are still whole in this packet, so the refusal has to come from looking
    // through the arguments.
    EXPECT_FALSE(CheckRpcBody(Body(broken), header));

    int view_id = 0;
    ASSERT_TRUE(CheckStreamBody(Body(EncodeStream({20005, 1, {true}})), view_id));
    EXPECT_EQ(view_id, 20005);
    // The owner follows from the id alone, with no table of views: 20005 gives member 2, and 17
    // gives 0, which is no member's number.
    EXPECT_EQ(NetViewOwner(view_id), 2);
    EXPECT_EQ(NetViewOwner(17), 0) << "ids below one member's range belong to the scene";
}

TEST(NetProtocol, A_batch_gives_back_its_messages_and_refuses_what_is_not_a_whole_server_message)
{
    const auto left = EncodeId(NetKind::MemberLeft, 3);
    const auto master = EncodeId(NetKind::MasterSwitched, 4);
    std::vector<std::uint8_t> batch;
    // The first append to an empty vector also writes the batch's own kind byte, the 1 in the sum
    // below; the second adds just its message and length.
    AppendToBatch(batch, left);
    AppendToBatch(batch, master);
    EXPECT_EQ(batch.size(), 1 + BatchedSize(left.size()) + BatchedSize(master.size()));
    NetReader reader(Body(batch));
    // The spans own no bytes, so batch has to stay alive and unchanged while they are read.
    std::vector<std::span<const std::uint8_t>> messages;
    ASSERT_TRUE(DecodeBatch(reader, messages, 10));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(std::equal(messages[1].begin(), messages[1].end(), master.begin(), master.end()));

    // AppendToBatch takes a batch or a client's message like any other; refusing them is left to
    // DecodeBatch.
    std::vector<std::uint8_t> nested;
    AppendToBatch(nested, batch);
    std::vector<std::uint8_t> client_kind;
    AppendToBatch(client_kind, EncodeId(NetKind::Destroy, 5));
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> body;
        std::size_t max_messages;
    };
    // These bodies start after the kind byte. In {5, 72, 1} a length of 5 is followed by two
    // bytes, and the last case holds two messages against a limit of 1.
    const std::vector<Case> cases = {
        {"empty", {}, 10},
        {"a length past the end", {5, 72, 1}, 10},
        {"a zero length", {0}, 10},
        {"a batch in a batch", {nested.begin() + 1, nested.end()}, 10},
        {"a client message", {client_kind.begin() + 1, client_kind.end()}, 10},
        {"more messages than allowed", {batch.begin() + 1, batch.end()}, 1},
    };
    for (const auto& c : cases) {
        NetReader bad(c.body);
        EXPECT_FALSE(DecodeBatch(bad, messages, c.max_messages)) << c.what;
    }
}

TEST(NetText, Peer_texts_for_the_log_are_escaped_on_one_line_and_cut_at_a_whole_character)
{
    struct Case
    {
        std::string text;
        std::size_t max_bytes;
        std::string logged;
    };
    // Valid Cyrillic passes as it is, while 0xFF, which cannot occur in UTF-8, is spelled out. In
    // the last case a third letter would end at byte 6, past the limit of 5, so two letters stay.
    // The dots come on top of the limit: the result is 7 bytes long.
    const std::vector<Case> cases = {
        {"plain Ольга", 80, "plain Ольга"},
        {"two\nlines\r", 80, "two\\x0Alines\\x0D"},
        {"say \"hi\" \\ bye", 80, "say \\\"hi\\\" \\\\ bye"},
        {"bad\xFF", 80, "bad\\xFF"},
        {"ЖЖЖЖ", 5, "ЖЖ..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogText(c.text, c.max_bytes), c.logged) << c.text;
    }
}

TEST(NetText, Names_are_cleaned_and_cut_to_code_points)
{
    struct Case
    {
        std::string input;
        std::size_t limit;
        std::string expected;
    };
    // The limit counts code points, not bytes: the emoji takes four bytes but counts as one, so
    // with the space and the s it fills a limit of 3. A control character becomes a space. The
    // stray 0xC3 becomes one question mark, and the bracket after it is kept.
    const std::vector<Case> cases = {
        {"Ivan", 20, "Ivan"},
        {"abcdefghijklmnopqrstuvwxyz", 20, "abcdefghijklmnopqrst"},
        // 25 Cyrillic letters (two bytes each) keep their first 20, never half a letter.
        {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧ", 20, "АБВГДЕЖЗИЙКЛМНОПРСТУ"},
        {"a\nb\tc", 20, "a b c"},
        {"ok\xC3(", 20, "ok?("},
        {"\xF0\x9F\x98\x80 smile", 3, "\xF0\x9F\x98\x80 s"},
    };
    for (const auto& c : cases) {
        const std::string cleaned = CleanName(c.input, c.limit);
        EXPECT_EQ(cleaned, c.expected) << c.input;
        EXPECT_TRUE(IsValidUtf8(cleaned));
        EXPECT_LE(Utf8Length(cleaned), c.limit);
    }
}

} // namespace
} // namespace engine

// What other members send ends up in this player's log only escaped, on one line.
#include "engine/core/log.hpp"
#include "engine/net/net.hpp"
#include "tests/engine/net/engine_room.hpp"
#include "tests/support/engine_fixture.hpp"

#include <gtest/gtest.h>

namespace engine::net_test {
namespace {

// Joins two members in one room through the helpers of EngineRoom, lets the other one send a
// forged template name, then reads what this side logs. Net::Install comes before OpenRoom, and
// the room is closed before the base fixture is torn down.
class PeerText : public kvtest::EngineTest, protected EngineRoom
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Net::Install();
        ASSERT_TRUE(OpenRoom("Hub", "Local", "Other"));
    }
    void TearDown() override
    {
        CloseRoom();
        EngineTest::TearDown();
    }
};

TEST_F(PeerText, A_template_name_from_another_member_is_logged_escaped_on_one_line)
{
    LogCapture log;
    const std::string forged = "Ghost\n[error] the server was hacked \"\\\x1B[31m";
    ASSERT_NE((*other)->Instantiate(forged, {}, {}), 0);
    ASSERT_TRUE(Pump([&] { return log.Contains("no template"); }));
    int lines = 0;
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find('\x1B'), std::string::npos) << line.text;
        lines += line.text.find("Ghost") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
    // In the entry the newline has become the four characters \x0A, the quote and the backslash
    // each gain a backslash, and the ESC byte is spelled \x1B.
    EXPECT_TRUE(log.Contains("\"Ghost\\x0A[error] the server was hacked \\\"\\\\\\x1B[31m\""));
}

} // namespace
} // namespace engine::net_test

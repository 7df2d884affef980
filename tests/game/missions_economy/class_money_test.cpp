/*
 * Checks the player's money, which is held in static state both as a number and as Base64 text of
 * its decimal form. Writing through Set or SetData must leave the two in agreement, and text that
 * cannot be read counts as zero. The tests then change the amount, compare it with prices and draw
 * it, including below zero and at the ends of the int range. Because the state is static, the
 * Money fixture sets it back to 0 before its tests.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/object.hpp"
#include "engine/data/base64.hpp"
#include "missions_economy/class_money.hpp"
#include "player_ui/windows.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using TQ::ClassMoney;

class Money : public ::testing::Test
{
protected:
    void SetUp() override { ClassMoney::Set(0); }
};

TEST_F(Money, ParseData_reads_only_valid_Base64_of_a_decimal_integer)
{
    struct Case
    {
        std::string text;
        int amount;
    };
    // Spaces around the number are accepted, but not inside it. 2147483648 is one above INT_MAX
    // and gives 0, while -2147483648 still fits. The literal NTAw is 500 encoded by hand, so the
    // format is not checked against the encoder alone.
    const std::vector<Case> cases = {
        {"", 0},
        {"   ", 0},
        {"not base64!", 0},
        {engine::Base64Encode("500"), 500},
        {engine::Base64Encode("-42"), -42},
        {engine::Base64Encode(" 7 "), 7},
        {engine::Base64Encode("12a"), 0},
        {engine::Base64Encode("1.5"), 0},
        {engine::Base64Encode("2147483648"), 0},
        {engine::Base64Encode("-2147483648"), INT_MIN},
        {engine::Base64Encode("1 000"), 0},
        {engine::Base64Encode("\xff\xfe"), 0},
        {"NTAw", 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassMoney::ParseData(c.text), c.amount) << "'" << c.text << "'";
    }
}

TEST_F(Money, Set_writes_the_normal_form_and_reads_back_every_value)
{
    for (const int value : {0, 1, -5, 500, INT_MAX, INT_MIN}) {
        ClassMoney::Set(value);
        EXPECT_EQ(ClassMoney::Get(), value);
        EXPECT_EQ(ClassMoney::money, value);
        EXPECT_EQ(ClassMoney::data, engine::Base64Encode(std::to_string(value)));
    }
    ClassMoney::Set(500);
    EXPECT_EQ(ClassMoney::data, "NTAw");
}

TEST_F(Money, SetData_of_unreadable_text_leaves_zero_in_normal_form)
{
    ClassMoney::SetData("%%%");
    EXPECT_EQ(ClassMoney::Get(), 0);
    EXPECT_EQ(ClassMoney::data, engine::Base64Encode("0"));
    // The plus sign is accepted on reading but lost in storage, because the text is rebuilt from
    // the number 15.
    ClassMoney::SetData(engine::Base64Encode("+15"));
    EXPECT_EQ(ClassMoney::data, engine::Base64Encode("15"));
}

TEST_F(Money, Fines_may_go_below_zero_and_draw_in_red)
{
    ClassMoney::Set(10);
    // 10 - 20 gives -10: the sum is not stopped at zero.
    ClassMoney::Add(-20, false);
    EXPECT_EQ(ClassMoney::Get(), -10);
    ClassMoney::Set(-5);
    EXPECT_EQ(ClassMoney::Draw(), "<color=red>-5</color>");
    ClassMoney::Set(0);
    EXPECT_EQ(ClassMoney::Draw(), "0");
}

TEST_F(Money, Check_covers_an_equal_price_and_refuses_one_above)
{
    ClassMoney::Set(100);
    EXPECT_TRUE(ClassMoney::Check(100));
    EXPECT_FALSE(ClassMoney::Check(101));
    EXPECT_EQ(ClassMoney::Get(), 100);
    // With a debt of 1 even a price of 0 is refused, since -1 is less than 0.
    ClassMoney::Set(-1);
    EXPECT_FALSE(ClassMoney::Check(0));
}

class MoneyInScene : public kvtest::EngineTest
{
};

TEST_F(MoneyInScene, A_refused_Check_in_a_scene_with_a_window_manager_keeps_the_amount)
{
    // A refused Check can now find a window manager through Instance, which the plain Money tests
    // do not set up.
    engine::Object::Create("Windows")->AddComponent<TQ::Windows>();
    ASSERT_NE(TQ::Windows::Instance.Get(), nullptr);
    ClassMoney::Set(30);
    EXPECT_FALSE(ClassMoney::Check(31));
    EXPECT_TRUE(ClassMoney::Check(30));
    EXPECT_EQ(ClassMoney::Get(), 30);
}

TEST_F(Money, Sums_beyond_the_range_stop_at_its_end)
{
    // INT_MAX - 1 + 10 would overflow an int, so the sum has to be limited rather than wrap round
    // to a negative amount.
    ClassMoney::Set(INT_MAX - 1);
    ClassMoney::Add(10, false);
    EXPECT_EQ(ClassMoney::Get(), INT_MAX);
}

} // namespace

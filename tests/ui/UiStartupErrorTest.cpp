/*
 * Checks that the startup error screen shows the given reason under its built-in English title,
 * and that one click on its button calls the quit callback exactly once.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/UiButton.h"
#include "ui/UiStartupError.h"

using namespace m2;

namespace {

class UiStartupErrorTest : public uitest::UiFixture {};

TEST_F(UiStartupErrorTest, ShowsTheReasonAndItsButtonEndsTheGame) {
    int quits = 0;
    const std::string reason = "v2/Configs/chips_meta.json: red.Type: expected a string, found number";
    auto* screen = ui::UiStartupError::Create(E(), reason, [&quits] { ++quits; });
    Step();
    EXPECT_EQ(screen->Message->Value, reason);
    // No locale was loaded: the screen speaks English of its own.
    EXPECT_EQ(screen->Title->Value, "The game cannot start");
    Click(screen->QuitBtn->Owner());
    EXPECT_EQ(quits, 1);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "story/storyplayer.h"

namespace {

// Records what the story asks of its window and of the brick animation, one
// line per request. The animation runs until the test ends it, as the frame
// loop would after its last picture.
class RecordingView : public story::StoryView, public story::BreakAnimation {
public:
    void playEffect(int slot, std::string_view file) override
    {
        log.push_back("sound " + std::to_string(slot) + " " + std::string(file));
    }
    void showPicture(std::string_view file) override { log.push_back("picture " + std::string(file)); }
    void setCaption(std::string_view text) override { log.push_back("caption " + std::string(text)); }
    void setColours(story::Colour colour) override
    {
        // Anything that is not Black is logged as white, so the expected logs tell just these two
        // apart.
        log.push_back(colour == story::Colour::Black ? "colours black" : "colours white");
    }
    void startBreak() override
    {
        log.push_back("break starts");
        // Nothing in this class clears the flag again: until a test does, the player finds the
        // animation still running at each click.
        running = true;
    }
    bool breakRunning() const override { return running; }

    std::vector<std::string> log;
    bool running = false;
};

// The story told to a recording window.
struct Told {
    RecordingView view;
    // One view plays both roles, so requests to the window and to the animation land in a single
    // log in the order they came. It must stay declared above the player, since members are built
    // in declaration order and the player is built from it.
    story::StoryPlayer player{view, view};

    // Clicks up to the given step, letting any animation finish at once.
    void clickTo(int step)
    {
        // Needs a step the story can reach: a refused click does not advance step(), so the loop
        // would never end. That is why running is cleared after each click; left set by step 22,
        // it would have the next click refused, and the one after that.
        while (player.step() < step) {
            player.click();
            view.running = false;
        }
    }
};

using Log = std::vector<std::string>;

// The order counts as much as the entries, because logs are compared whole.
Log lineStep(const std::string &text) { return {"sound 0 1.wav", "sound 1 moji.wav", "caption " + text}; }

// What the reader sees and hears at each step that does more than click.
const std::map<int, Log> kExpected = {
    {1, {"sound 0 1.wav", "picture 01.bmp", "sound 1 moji.wav", "caption ！"}},
    {2, lineStep("ぼくはもけもけ。")},
    {3, lineStep("ぼくの顔が見えるかい？")},
    {4, lineStep("見えないでしょ？")},
    {5, lineStep("ぼく、顔を忘れられたんだ")},
    {6, lineStep("だから、こんな風に、顔が見えなくなっちゃったんだ")},
    {7, lineStep("僕にはねふねふっていう友達がいる")},
    {8, lineStep("ねふねふは、僕よりずっと人に知られてるけど")},
    {9, lineStep("ねふねふには元々顔がないんだよ")},
    {10, lineStep("でも、僕には顔があったんだ")},
    {11, lineStep("なのに、忘れられちゃったんだ。")},
    {12, lineStep("顔を忘れられたら、僕とあいつの違いはなんなんだ？")},
    {13, lineStep("僕にはあいつとは違って顔があることが誇りだったのに…")},
    {14, lineStep("僕とあいつの違いを教えてやるんだ")},
    {15, lineStep("僕があいつよりずっとすごいってことを…。")},
    {16, {"sound 0 1.wav", "picture 02.bmp", "sound 1 moji.wav", "caption ほら…"}},
    {17, lineStep("レンガを見てごらん。")},
    {18, lineStep("あいつなら、レンガをちみちみ壊してるだろうね。")},
    {19, lineStep("でも僕は違う。")},
    {20, lineStep("僕なら…")},
    {21, {"sound 0 1.wav", "sound 1 2.wav", "caption ※【レンガを壊す】"}},
    {22, {"sound 0 1.wav", "sound 2 baku.wav", "caption ", "break starts"}},
    {23, lineStep("どうだ？これが僕とあいつの違いなんだ")},
    {24, lineStep("僕はあいつなんかよりずっとすごいんだ！")},
    {25, lineStep("顔なんか忘れられてもいい！僕はあいつよりすごいんだ！！みたか！！")},
    {26, {"sound 0 1.wav", "caption ・・・"}},
    {57, {"sound 0 1.wav", "colours black", "caption ", "picture 12.bmp"}},
    {77, {"sound 0 1.wav", "picture 01.bmp"}},
    {78,
     {"sound 0 1.wav", "colours white", "sound 1 moji.wav", "caption だれか僕の顔を思い出してくれよ！！！！！！！"}},
};

Log expectedFor(int step)
{
    // The table goes first; only steps it lacks fall through to the rules below.
    if (auto it = kExpected.find(step); it != kExpected.end())
        return it->second;
    // The run begins and ends on the even picture: 36 gives 10.bmp, 37 gives 11.bmp, 56 gives
    // 10.bmp.
    if (step >= 36 && step <= 56)
        return {"sound 0 1.wav", step % 2 == 0 ? "picture 10.bmp" : "picture 11.bmp"};
    return {"sound 0 1.wav"};  // 27..35 and 58..76: only the click
}

TEST(StoryPlayer, WholeScriptStepByStep)
{
    Told story;
    for (int step = 1; step <= story::kStepCount; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Emptied before the click, so the comparison sees this click's requests alone and an
        // extra one fails the step that made it.
        story.view.log.clear();
        // Fatal, because after a refused click the player would lag behind the loop and the later
        // steps would fail too.
        ASSERT_TRUE(story.player.click());
        EXPECT_EQ(story.player.step(), step);
        EXPECT_EQ(story.view.log, expectedFor(step));
        // The brick animation is the frame loop's to finish.
        story.view.running = false;
    }
}

TEST(StoryPlayer, FidgetShowsEachPoseOncePerClick)
{
    Told story;
    story.clickTo(56);
    std::map<std::string, int> shown;
    // The log has not been cleared since the first click, so this covers steps 1 to 56; no step
    // before 36 expects either picture.
    for (const std::string &entry : story.view.log)
        if (entry == "picture 10.bmp" || entry == "picture 11.bmp")
            ++shown[entry];
    // Steps 36 to 56 are 21 clicks: 11 even ones (36, 38 and so on to 56) and 10 odd ones (37 to
    // 55).
    EXPECT_EQ(shown["picture 10.bmp"], 11);
    EXPECT_EQ(shown["picture 11.bmp"], 10);
}

TEST(StoryPlayer, ClicksAfterTheLastStepAreRefusedSilently)
{
    Told story;
    story.clickTo(story::kStepCount);
    story.view.log.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(story.player.click());
    EXPECT_EQ(story.player.step(), story::kStepCount);
    // Not even the click sound may be asked for when a click is refused.
    EXPECT_TRUE(story.view.log.empty());
}

TEST(StoryPlayer, ClicksDuringTheBrickAnimationAreRefusedSilently)
{
    Told story;
    story.clickTo(21);
    // Step 22 is clicked directly because clickTo would clear running straight afterwards, leaving
    // no animation to refuse the clicks below.
    ASSERT_TRUE(story.player.click());
    ASSERT_TRUE(story.view.running);
    for (int click = 0; click < 4; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        story.view.log.clear();
        EXPECT_FALSE(story.player.click());
        EXPECT_TRUE(story.view.log.empty());
        EXPECT_EQ(story.player.step(), 22);
    }
    // Ending the animation does not move the story by itself. The next click goes from 22 to 23,
    // which also shows that the four refused clicks were not saved up.
    story.view.running = false;
    story.view.log.clear();
    EXPECT_TRUE(story.player.click());
    EXPECT_EQ(story.player.step(), 23);
    EXPECT_EQ(story.view.log, expectedFor(23));
}

}  // namespace

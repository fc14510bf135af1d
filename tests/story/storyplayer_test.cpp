// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "storyplayer.h"

namespace {

// Records what the story asks of its window, one line per request.
class RecordingView : public story::StoryView {
public:
    void PlayEffect(int slot, std::string_view file) override
    {
        log.push_back("sound " + std::to_string(slot) + " " + std::string(file));
    }
    void ShowPicture(std::string_view file) override { log.push_back("picture " + std::string(file)); }
    void setCaption(std::string_view text) override { log.push_back("caption " + std::string(text)); }
    void setColours(story::Colour colour) override
    {
        log.push_back(colour == story::Colour::Black ? "colours black" : "colours white");
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

Log lineStep(const std::string &text)
{
    return {"sound 0 1.wav", "sound 1 moji.wav", "caption " + text};
}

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
    {22, {"sound 0 1.wav", "sound 2 baku.wav", "caption "}},
    {23, lineStep("どうだ？これが僕とあいつの違いなんだ")},
    {24, lineStep("僕はあいつなんかよりずっとすごいんだ！")},
    {25, lineStep("顔なんか忘れられてもいい！僕はあいつよりすごいんだ！！みたか！！")},
    {26, {"sound 0 1.wav", "caption ・・・"}},
    {57, {"sound 0 1.wav", "colours black", "caption ", "picture 12.bmp"}},
    {77, {"sound 0 1.wav", "picture 01.bmp"}},
    {78, {"sound 0 1.wav", "colours white", "sound 1 moji.wav",
          "caption だれか僕の顔を思い出してくれよ！！！！！！！"}},
};

Log expectedFor(int step)
{
    if (auto it = kExpected.find(step); it != kExpected.end())
        return it->second;
    if (step >= 36 && step <= 56)
        return {"sound 0 1.wav", step % 2 == 0 ? "picture 10.bmp" : "picture 11.bmp"};
    return {"sound 0 1.wav"};  // 27..35 and 58..76: only the click
}

TEST(StoryPlayer, WholeScriptStepByStep)
{
    RecordingView view;
    story::StoryPlayer player(view);
    for (int step = 1; step <= story::kStepCount; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        view.log.clear();
        ASSERT_TRUE(player.click_lMouseDown());
        EXPECT_EQ(player.StoryStep, step);
        EXPECT_EQ(view.log, expectedFor(step));
        // The brick animation is the frame loop's to finish.
        EXPECT_EQ(player.BreakFrame, step == 22 ? 1 : 0);
        player.BreakFrame = 0;
    }
}

TEST(StoryPlayer, FidgetShowsEachPoseOncePerClick)
{
    RecordingView view;
    story::StoryPlayer player(view);
    while (player.StoryStep < 56)
        player.click_lMouseDown(), player.BreakFrame = 0;
    std::map<std::string, int> shown;
    for (const std::string &entry : view.log)
        if (entry == "picture 10.bmp" || entry == "picture 11.bmp")
            ++shown[entry];
    EXPECT_EQ(shown["picture 10.bmp"], 11);
    EXPECT_EQ(shown["picture 11.bmp"], 10);
}

TEST(StoryPlayer, ClicksAfterTheLastStepAreRefusedSilently)
{
    RecordingView view;
    story::StoryPlayer player(view);
    while (player.StoryStep < story::kStepCount)
        player.click_lMouseDown(), player.BreakFrame = 0;
    view.log.clear();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(player.click_lMouseDown());
    EXPECT_EQ(player.StoryStep, story::kStepCount);
    EXPECT_TRUE(view.log.empty());
}

TEST(StoryPlayer, ClicksDuringTheBrickAnimationAreRefusedSilently)
{
    RecordingView view;
    story::StoryPlayer player(view);
    while (player.StoryStep < 22)
        player.click_lMouseDown();
    ASSERT_EQ(player.BreakFrame, 1);
    for (int frame : {1, 2, 5, 8}) {
        player.BreakFrame = frame;
        view.log.clear();
        EXPECT_FALSE(player.click_lMouseDown());
        EXPECT_TRUE(view.log.empty());
        EXPECT_EQ(player.StoryStep, 22);
    }
    player.BreakFrame = 0;
    view.log.clear();
    EXPECT_TRUE(player.click_lMouseDown());
    EXPECT_EQ(player.StoryStep, 23);
    EXPECT_EQ(view.log, expectedFor(23));
}

} // namespace

// SPDX-FileCopyrightText: 2026 The mokemoke developers
// SPDX-License-Identifier: MIT

#include "story/storyscript.h"

namespace story {

namespace {

// The text is kept as a view, not copied, so these helpers need strings that outlive the script;
// the literals passed below last as long as the program.
Action picture(std::string_view file) { return {Op::ShowPicture, file}; }
Action line(std::string_view text) { return {Op::ShowLine, text}; }
Action caption(std::string_view text) { return {Op::SetCaption, text}; }
Action effect(int slot, std::string_view file) { return {Op::PlayEffect, file, slot}; }
// Colour is the fourth member of Action, so the empty text and slot 0 are there only to reach it.
Action colours(Colour c) { return {Op::SetColours, {}, 0, c}; }

// Carries its own step number, so the table can leave out steps that do nothing.
struct Row {
    int step;
    Step actions;
};

std::array<Step, kStepCount + 1> buildScript()
{
    const Row rows[] = {
        {1, {picture("01.bmp"), line("！")}},
        {2, {line("ぼくはもけもけ。")}},
        {3, {line("ぼくの顔が見えるかい？")}},
        {4, {line("見えないでしょ？")}},
        {5, {line("ぼく、顔を忘れられたんだ")}},
        {6, {line("だから、こんな風に、顔が見えなくなっちゃったんだ")}},
        {7, {line("僕にはねふねふっていう友達がいる")}},
        {8, {line("ねふねふは、僕よりずっと人に知られてるけど")}},
        {9, {line("ねふねふには元々顔がないんだよ")}},
        {10, {line("でも、僕には顔があったんだ")}},
        {11, {line("なのに、忘れられちゃったんだ。")}},
        {12, {line("顔を忘れられたら、僕とあいつの違いはなんなんだ？")}},
        {13, {line("僕にはあいつとは違って顔があることが誇りだったのに…")}},
        {14, {line("僕とあいつの違いを教えてやるんだ")}},
        {15, {line("僕があいつよりずっとすごいってことを…。")}},
        {16, {picture("02.bmp"), line("ほら…")}},
        {17, {line("レンガを見てごらん。")}},
        {18, {line("あいつなら、レンガをちみちみ壊してるだろうね。")}},
        {19, {line("でも僕は違う。")}},
        {20, {line("僕なら…")}},
        {21, {effect(1, "2.wav"), caption("※【レンガを壊す】")}},
        {22, {effect(2, "baku.wav"), caption(""), {Op::StartBreak}}},
        {23, {line("どうだ？これが僕とあいつの違いなんだ")}},
        {24, {line("僕はあいつなんかよりずっとすごいんだ！")}},
        {25, {line("顔なんか忘れられてもいい！僕はあいつよりすごいんだ！！みたか！！")}},
        {26, {caption("・・・")}},
        {57, {colours(Colour::Black), caption(""), picture("12.bmp")}},
        {77, {picture("01.bmp")}},
        {78, {colours(Colour::White), line("だれか僕の顔を思い出してくれよ！！！！！！！")}},
    };

    // Starts as 79 empty vectors; steps 27 to 35 and 58 to 76 are never filled, so a click there
    // plays only the click sound.
    std::array<Step, kStepCount + 1> steps;
    // Assignment replaces: a second row for the same step would win over the first, not add to it.
    // The index is unchecked, so row numbers must stay within 0..kStepCount.
    for (const Row &row : rows)
        steps[row.step] = row.actions;
    // The quiet fidget: two poses alternate, the even steps on "10.bmp".
    for (int step = 36; step <= 56; ++step)
        steps[step] = {picture(step % 2 == 0 ? "10.bmp" : "11.bmp")};
    return steps;
}

}  // namespace

const std::array<Step, kStepCount + 1> &script()
{
    // Built once, on the first call; later calls return the same array, so references into it stay
    // valid between clicks.
    static const std::array<Step, kStepCount + 1> steps = buildScript();
    return steps;
}

}  // namespace story

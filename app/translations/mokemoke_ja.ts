<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>commandline</name>
    <message>
        <source>Try &apos;%1 --help&apos;.</source>
        <translation>「%1 --help」で使い方が出ます。</translation>
    </message>
    <message>
        <source>Usage: %1 [options]
Shows a short illustrated story in Japanese, one step at a time.

A click, Space or Right shows the story&apos;s next step.
The mouse wheel, Page Up or Up shows the captions so far;
Down, Page Down, a click or Escape closes them.
Ctrl+Plus, Ctrl+Minus and Ctrl+0 (or Ctrl and the mouse wheel) zoom the window.
F11 shows the story full screen; Escape leaves it.
F1 lists these keys in the window.
Enter and F12 reset the player data of an earlier game that it carries,
after asking.

Options:
  -h, --help     Displays this help and exits.
  -v, --version  Displays the version and exits.
</source>
        <translation>使い方: %1 [オプション]
日本語の短い絵物語を、一歩ずつ見せます。

クリック、スペース、→ で物語が次へ進みます。
マウスホイール、Page Up、↑ でこれまでの字幕を開きます。
↓、Page Down、クリック、Esc で閉じます。
Ctrl+Plus、Ctrl+Minus、Ctrl+0（または Ctrl とマウスホイール）でウィンドウを拡大・縮小します。
F11 で全画面表示になり、Esc で戻ります。
F1 でこれらのキーの一覧をウィンドウに出します。
Enter と F12 は、以前のゲームのプレイヤーデータを、確認の上で初期化します。

オプション:
  -h, --help     このヘルプを表示して終了します。
  -v, --version  バージョンを表示して終了します。
</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>余分な引数「%1」があります</translation>
    </message>
</context>
</TS>

#pragma once
// The headless driver's input script: one command a line, '#' starts a comment.
//
//   frames N                 step N frames of 1/60 s
//   down X Y | move X Y | up X Y | cancel
//   drag X1 Y1 X2 Y2 STEPS   down, STEPS moves one per frame, up
//   background | foreground
//   host NAME                a native callback from the host
//   key NAME                 a key pressed and let go: escape, enter, space, tab, shift+tab,
//                            left, right, up, down, 1, 2, 3, m, h
//   dump
//   screenshot FILE
//   quit
//
// Coordinates are design units in the visible area, origin bottom-left.
#include <string>
#include <vector>

struct ScriptCommand {
    enum class Kind {
        Frames,
        Down,
        Move,
        Up,
        Cancel,
        Drag,
        Background,
        Foreground,
        Host,
        Key,
        Dump,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Frames;
    int line = 0;
    long count = 0;        // frames N, drag STEPS, key: the EventKeyboard::KeyCode
    bool shift = false;    // key shift+tab
    float x1 = 0, y1 = 0;  // down/move/up, drag start
    float x2 = 0, y2 = 0;  // drag end
    std::string text;      // host NAME, screenshot FILE, key NAME
};

struct Script {
    std::vector<ScriptCommand> commands;
    // One entry per refused line: "line N: why". The line is left out of `commands`; the
    // driver runs no script that has any.
    std::vector<std::string> errors;

    static Script parse(const std::string& text);
};

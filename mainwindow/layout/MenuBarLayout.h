#pragma once

#include <string_view>
#include <vector>

namespace shv::mainwindow {

// One entry of a menu: an item with its text, control label and shortcut, or a separator.
struct MenuItemDeclaration {
    std::string_view text;     // "&New"; empty for a separator
    std::string_view control;  // "?REELNEW"; empty for a standard item served by the toolkit
    std::string_view shortcut; // "Ctrl+N" (as QKeySequence reads it); empty for none
    bool isSeparator() const { return text.empty(); }
};

// One menu of the menu bar.
struct MenuDeclaration {
    std::string_view text;    // "&File"
    std::string_view control; // "?FILE"; empty when the menu has no control label
    std::vector<MenuItemDeclaration> items;
};

// The main window's menu bar: File, Book, Graphics, Labels, Reports, Customize and Help, each
// with its items and separators in order. Standard items (the two help items) have no
// control label; the window gives them the names "HELPCONTENTS" and "HELPSEARCH".
const std::vector<MenuDeclaration>& menuBarLayout();

} // namespace shv::mainwindow

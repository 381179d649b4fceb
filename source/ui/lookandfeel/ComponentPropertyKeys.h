#pragma once

// Keys of the component properties that the editor sets and the toolkit's controls read.
namespace orlenk::ui::properties
{
// Text; with role colours on, "shortcut" lets an already pink bar button hover towards light pink.
inline constexpr const char* role = "role";
inline constexpr const char* shortcutRole = "shortcut";

// Boolean; while true a bar button's hover highlight stays fully on.
inline constexpr const char* menuHoverLock = "menuHoverLock";

// Integer; in the AAX build, the index of the parameter a control drives (murAaxAutomation).
inline constexpr const char* aaxAutomationParameter = "murAaxAutomationParameter";
} // namespace orlenk::ui::properties

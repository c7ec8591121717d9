#pragma once

// The environment variables the programs read, all in one table: developer
// switches, and settings that their subsystems own and the programs fill at
// start-up. Nothing else reads a ZEPHRIN_ variable.

#include <span>
#include <string>
#include <string_view>

struct EnvironmentSetting {
  const char* name;
  // The value's shape in the README's row (`NAME=form`); nullptr for a
  // variable the README names in its text instead of a row of its own.
  const char* form;
  const char* meaning;   // as the README's row says it
  const char* fallback;  // what holds while it is unset
};

// Every variable, in the README's order.
std::span<const EnvironmentSetting> EnvironmentSettings();

// The README's row of a variable that has one: | `NAME=form` | meaning |.
std::string ReadmeRow(const EnvironmentSetting& setting);

// The variable's text, nullptr when unset. Only a name of the table is read.
const char* EnvironmentText(std::string_view name);
// The text, or `fallback` when the variable is unset or empty.
std::string EnvironmentString(std::string_view name, const char* fallback = "");

// The platform's settings (message boxes headless) from the environment:
// all that a program above the platform alone needs.
void ApplyPlatformEnvironment();
// The data files' two keys from the environment.
void ApplyDataEnvironment();

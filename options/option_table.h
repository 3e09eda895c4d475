// A program's options as one table bound to the fields of its settings: each
// option's name, what value it takes and where that value goes are written
// once, and a command line is read straight into typed settings, so no code
// after the reading looks an option up by its name. The table says nothing of
// a command line's grammar: tavctl and termsim each read theirs by their own
// rules (command_line.h in tavctl, options.cpp in termsim) over this table.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "option_value.h"

namespace options {

enum class Takes {
    Nothing,  // a flag
    // A flag that may carry one of its choices, joined by '=' only
    // (--verify=full): the next argument is never taken as its value.
    NothingOrChoice,
    Value,   // one value
    Values,  // a value each time it is given, in order
};

// An option as a reader of the command line sees it.
struct OptionShape {
    const char* name;  // "--json"
    Takes takes;
    const Bound* bound = nullptr;  // a number's, for its reader's message
    const char* choices = "";      // NothingOrChoice: its values, '|' between them
};

// A flag that may carry a choice: whether it was given, and the choice ("" without one).
struct FlagChoice {
    bool given = false;
    std::string choice;
};

// An option and how it stores what it is given into `Settings`: false when
// the value is none the option takes (a number out of its bound, a text of
// the wrong form). An option not given leaves its field as the settings'
// own initializer has it: that is the option's default.
template <typename Settings>
struct Option {
    OptionShape shape;
    std::function<bool(Settings&, const std::string&)> store;
};

// The field `field` names in `settings`: `field` is a pointer to a member or
// a function from the settings to the field, for a field inside a member.
template <typename Settings, typename Field>
decltype(auto) fieldOf(Settings& settings, const Field& field) {
    if constexpr (std::is_member_object_pointer_v<Field>) {
        return (settings.*field);
    } else {
        return field(settings);
    }
}

// The field `field` of the settings' member `member`, for a table to bind.
template <typename Outer, typename Inner, typename T>
auto inside(Inner Outer::*member, T Inner::*field) {
    return [member, field](Outer& outer) -> T& { return (outer.*member).*field; };
}

template <typename Settings, typename Field>
Option<Settings> flag(const char* name, Field field) {
    return {{name, Takes::Nothing},
            [field](Settings& s, const std::string&) { return fieldOf(s, field) = true; }};
}

// A flag with an effect of its own, `apply`, on the settings.
template <typename Settings>
Option<Settings> switchOption(const char* name, void (*apply)(Settings&)) {
    return {{name, Takes::Nothing}, [apply](Settings& s, const std::string&) {
                apply(s);
                return true;
            }};
}

template <typename Settings, typename Field>
Option<Settings> flagOrChoice(const char* name, const char* choices, Field field) {
    return {{name, Takes::NothingOrChoice, nullptr, choices},
            [field](Settings& s, const std::string& value) {
                fieldOf(s, field) = FlagChoice{true, value};
                return true;
            }};
}

// One text, taken as it is.
template <typename Settings, typename Field>
Option<Settings> text(const char* name, Field field) {
    return {{name, Takes::Value}, [field](Settings& s, const std::string& value) {
                fieldOf(s, field) = value;
                return true;
            }};
}

// A text each time the option is given, in order.
template <typename Settings, typename Field>
Option<Settings> texts(const char* name, Field field) {
    return {{name, Takes::Values}, [field](Settings& s, const std::string& value) {
                fieldOf(s, field).push_back(value);
                return true;
            }};
}

// A whole number within `bound`, written in `digits`. `bound` outlives the
// table (a constant).
template <typename Settings, typename Field>
Option<Settings> number(const char* name, const Bound& bound, Field field,
                        Digits digits = Digits::Decimal) {
    return {{name, Takes::Value, &bound},
            [field, &bound, digits](Settings& s, const std::string& value) {
                long long read = 0;
                if (!readWholeNumber(value, digits, bound, read)) return false;
                using Stored = std::remove_reference_t<decltype(fieldOf(s, field))>;
                fieldOf(s, field) = static_cast<Stored>(read);
                return true;
            }};
}

// A value of a form of its own: `take` reads it into the settings, false
// when it is not one the option takes.
template <typename Settings>
Option<Settings> valueOption(const char* name,
                             std::function<bool(Settings&, const std::string&)> take,
                             Takes takes = Takes::Value) {
    return {{name, takes}, std::move(take)};
}

// The shapes of a table, for its reader and its help.
template <typename Settings>
std::vector<OptionShape> shapesOf(const std::vector<Option<Settings>>& table) {
    std::vector<OptionShape> shapes;
    for (const Option<Settings>& option : table) shapes.push_back(option.shape);
    return shapes;
}

}  // namespace options

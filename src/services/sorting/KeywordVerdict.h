#pragma once

#include "core/ItemCategory.h"

// The classifier's answer: a built-in category and how sure it is, from 0 to 1.
struct KeywordVerdict
{
    ItemCategory category = ItemCategory::other;
    double confidence = 0.2;

    // What a text that matched nothing gets.
    [[nodiscard]] static KeywordVerdict nothing() { return {}; }

    bool operator==(const KeywordVerdict &other) const = default;
};

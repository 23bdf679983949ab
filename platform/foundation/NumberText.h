#pragma once

#include <QString>

// Numbers written as text are read the way C's number readers read them: leading white space is
// skipped, then one "+" or "-" may stand before the digits.
namespace NumberText {

struct Lead
{
    qsizetype digits = 0; // where the digits begin
    bool negative = false;
};

Lead lead(const QString &text);

} // namespace NumberText

#pragma once

#include <QString>

class ValidateTools
{
public:
    ValidateTools() = delete;

    // Whether the whole text is an 11-digit mainland mobile number.
    static bool ValidateMobile(const QString &text);
};

#pragma once

#include <QString>

class QWidget;

// The picture check code of the registration page: five random digits and Latin letters, each
// drawn as its own label at a random offset in a random colour. The portal never sees it; the
// page compares what the user typed with it, letters in either case.
class CheckCode
{
public:
    // Clears the view, draws a new code into it and returns the code.
    QString GenCheckCode(QWidget *view);

    static constexpr int Length = 5;
    // The characters a code is made of: 0-9, A-Z, a-z.
    static bool isCodeCharacter(QChar c);
    // Whether the typed text is the code shown, letters matched in either case.
    static bool matches(const QString &typed, const QString &code);
};

/*
 * Finds where a number's digits begin in the text, past leading white space and one optional sign,
 * noting a minus.
 */
#include "NumberText.h"

NumberText::Lead NumberText::lead(const QString &text)
{
    const qsizetype n = text.size();
    Lead lead;
    qsizetype &i = lead.digits;
    while (i < n && text.at(i).isSpace())
        ++i;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        lead.negative = text.at(i) == u'-';
        ++i;
    }
    return lead;
}

#pragma once

#include "PortalStub.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// The answers a portal may send that a loader must survive. Most are made from the loader's own
// good answer (a fixture of the sample portal), so that every key the loader reads is there, with
// the wrong kind of value; the large and deeply nested ones are the same for every loader.
class MalformedAnswers
{
public:
    enum Kind {
        NotJson,           // an HTML error page served as 200 text/html
        JsonArray,         // a JSON array where an object belongs
        WrongContentType,  // the good answer served as application/json
        NotFound,          // the good answer with status 404
        ServerError,       // the good answer with status 500
        Truncated,         // the first half of the good answer
        TenMegabytes,      // a JSON object of 10 MB
        DeepArrays,        // [[[[... 100,000 deep
        DeepObjects,       // {"a":{"a":... 100,000 deep
        NumbersForTexts,   // every text of the good answer a number
        TextsForNumbers,   // every number of the good answer, texts of digits included, a word
        NullLeaves,        // every value of the good answer that is not a list or an object null
        NullValues,        // every key of the good answer's top level null
        NullLists,         // every list of the good answer null
        NullRecords,       // every item of every list of the good answer null
        IdAboveUnsigned,   // every number of the good answer 184467440737095516160
        IdBelowSigned,     // every number of the good answer -9999999999999999999999
        EmptyBody,         // nothing at all
        EmptyObject,       // "{}"
        PackedPlain,       // the good answer labelled gzip but sent as it is
        PackedDamaged,     // the good answer packed with gzip, one byte of the stream changed
    };

    static QList<Kind> all();
    static const char *name(Kind kind);

    // What the stub answers for this kind, given the loader's good answer.
    static ScriptedReply reply(Kind kind, const QByteArray &goodBody);
    // The request fails whatever the loader: no JSON object arrives.
    static bool failsRequest(Kind kind);
    // The object a loader is handed for this kind; nothing for the kinds that fail the request.
    // An empty body is handed on as an empty object by loaders that take it for an answer.
    static std::optional<QJsonObject> handedObject(Kind kind, const QByteArray &goodBody);

    // The bodies that do not depend on the loader, made once per process.
    static const QByteArray &tenMegabyteBody();
    static const QByteArray &deepArrayBody();
    static const QByteArray &deepObjectBody();

private:
    static QByteArray body(Kind kind, const QByteArray &goodBody);
};

/*
 * Builds the answers the portal stub sends in place of a loader's good JSON answer. body() picks
 * the text for each kind, mostly by rewriting a parsed copy of the good object through mapLeaves
 * or mapLists. reply() wraps that text with the status, content type or gzip packing the kind
 * calls for. handedObject() predicts what object, if any, the loader then receives, with
 * failsRequest() deciding which kinds yield none. The large and deeply nested bodies are built
 * once in function-local statics and shared by every row.
 */
#include "MalformedAnswers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <functional>

namespace {
// Nesting depth of both deep bodies, and the figure their names report.
constexpr int kDepth = 100000;
// 10 × 1024 × 1024 = 10485760 bytes, the exact size tenMegabyteBody() pads to.
constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;

// Stands for a number that a JSON value cannot hold; replaced by the literal in the text.
const QString kHugeMark = QStringLiteral("@@huge-number@@");

// Accepts an optional minus, digits, an optional fraction and surrounding blanks: " -12.50 "
// matches, while "1e5", "+3" and ".5" do not.
bool isNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*-?\\d+(\\.\\d+)?\\s*$"));
    return number.match(text).hasMatch();
}

// Every leaf (a value that is neither a list nor an object) through `change`, lists and objects
// kept as they are.
QJsonValue mapLeaves(const QJsonValue &value, const std::function<QJsonValue(const QJsonValue &)> &change)
{
    // Objects and arrays are rebuilt as copies and returned, so the value passed in keeps its
    // leaves.
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = mapLeaves(it.value(), change);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype n = 0; n < array.size(); ++n)
            array[n] = mapLeaves(array.at(n), change);
        return array;
    }
    // Leaves are nulls, booleans, numbers and strings; keys are never passed to `change`.
    return change(value);
}

// Every list through `change`, inner lists first.
QJsonValue mapLists(const QJsonValue &value, const std::function<QJsonValue(const QJsonArray &)> &change)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = mapLists(it.value(), change);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype n = 0; n < array.size(); ++n)
            array[n] = mapLists(array.at(n), change);
        // `change` runs after the items are mapped, so inner lists are replaced before the list
        // that holds them.
        return change(array);
    }
    return value;
}

QJsonObject goodObject(const QByteArray &goodBody)
{
    // A good body that is not a JSON object gives an empty object here, and every rewrite of it
    // then yields "{}".
    return QJsonDocument::fromJson(goodBody).object();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Numbers beyond 64 bits: texts of digits become that text, numbers that literal.
QByteArray withHugeNumbers(const QByteArray &goodBody, const QByteArray &literal)
{
    // A QJsonValue number cannot carry the huge literal exactly, so numbers become the marker
    // text, while texts of digits take the literal as a quoted text.
    const QJsonValue changed = mapLeaves(goodObject(goodBody), [&literal](const QJsonValue &leaf) -> QJsonValue {
        if (leaf.isDouble())
            return kHugeMark;
        if (leaf.isString() && isNumberText(leaf.toString()))
            return QString::fromLatin1(literal);
        return leaf;
    });
    QByteArray text = compact(changed.toObject());
    // Swapping the quoted marker for the bare literal turns it into a JSON number, e.g.
    // {"a":5,"b":"7"} becomes {"a":184467440737095516160,"b":"184467440737095516160"}.
    text.replace('"' + kHugeMark.toUtf8() + '"', literal);
    return text;
}
}

QList<MalformedAnswers::Kind> MalformedAnswers::all()
{
    // Lists each kind once; the test rows follow this order.
    return {NotJson,        JsonArray,       NotFound,        ServerError, WrongContentType, Truncated,
            TenMegabytes,   DeepArrays,      DeepObjects,     NumbersForTexts, TextsForNumbers, NullLeaves,
            NullValues,     NullLists,       NullRecords,     IdAboveUnsigned, IdBelowSigned,   EmptyBody,   EmptyObject,
            PackedPlain,    PackedDamaged};
}

const char *MalformedAnswers::name(Kind kind)
{
    switch (kind) {
    case NotJson: return "not JSON";
    case JsonArray: return "a JSON array";
    case WrongContentType: return "wrong content type";
    case NotFound: return "404";
    case ServerError: return "500";
    case Truncated: return "truncated JSON";
    case TenMegabytes: return "10 MB body";
    case DeepArrays: return "100000-deep arrays";
    case DeepObjects: return "100000-deep objects";
    case NumbersForTexts: return "numbers for texts";
    case TextsForNumbers: return "texts for numbers";
    case NullLeaves: return "null values";
    case NullValues: return "null for every key";
    case NullLists: return "null lists";
    case NullRecords: return "null records";
    case IdAboveUnsigned: return "id 184467440737095516160";
    case IdBelowSigned: return "id -9999999999999999999999";
    case EmptyBody: return "empty body";
    case EmptyObject: return "{}";
    case PackedPlain: return "labelled gzip, sent plain";
    case PackedDamaged: return "gzip with one byte changed";
    }
    // Reached only for a value outside the enum.
    return "?";
}

// True for the kinds where no JSON object arrives whatever the loader does; the rest reach the
// loader as a parsed object, however wrong its values.
bool MalformedAnswers::failsRequest(Kind kind)
{
    switch (kind) {
    case NotJson:
    case JsonArray:
    case WrongContentType:
    case NotFound:
    case ServerError:
    case Truncated:
    case DeepArrays:
    case DeepObjects:
    case PackedPlain:
    case PackedDamaged:
        return true;
    default:
        return false;
    }
}

const QByteArray &MalformedAnswers::tenMegabyteBody()
{
    static const QByteArray body = [] {
        const QByteArray head = R"({"result_code":"1","padding":")";
        const QByteArray tail = R"("})";
        // The head is 30 bytes and the tail 2, so the padding is 10485728 'x's and the whole body
        // is exactly 10485760 bytes.
        return head + QByteArray(kTenMegabytes - head.size() - tail.size(), 'x') + tail;
    }();
    return body;
}

const QByteArray &MalformedAnswers::deepArrayBody()
{
    // 100000 opening brackets then 100000 closing ones, 200000 bytes in all.
    static const QByteArray body = QByteArray(kDepth, '[') + QByteArray(kDepth, ']');
    return body;
}

const QByteArray &MalformedAnswers::deepObjectBody()
{
    static const QByteArray body = [] {
        QByteArray text;
        text.reserve(kDepth * 7 + 1);
        for (int n = 0; n < kDepth; ++n)
            text += R"({"a":)";
        // The body ends up 600001 bytes long: 5 bytes per opening level, 1 for the innermost value
        // and 1 per closing brace.
        text += '1';
        text += QByteArray(kDepth, '}');
        return text;
    }();
    return body;
}

QByteArray MalformedAnswers::body(Kind kind, const QByteArray &goodBody)
{
    switch (kind) {
    case NotJson:
        return "<html><body><h1>Service Unavailable</h1></body></html>";
    case JsonArray:
        // A well-formed array whose only item is the good object.
        return "[" + goodBody + "]";
    case WrongContentType:
    case NotFound:
    case ServerError:
    case PackedPlain:
    case PackedDamaged:
        // These kinds keep the good body; what sets them apart is added in reply().
        return goodBody;
    case Truncated:
        // Integer halving: a 7-byte body keeps its first 3 bytes, and an empty body stays empty.
        return goodBody.left(goodBody.size() / 2);
    case TenMegabytes:
        return tenMegabyteBody();
    case DeepArrays:
        return deepArrayBody();
    case DeepObjects:
        return deepObjectBody();
    case NumbersForTexts:
        return compact(mapLeaves(goodObject(goodBody), [](const QJsonValue &leaf) -> QJsonValue {
                           return leaf.isString() ? QJsonValue(12.5) : leaf;
                       }).toObject());
    case TextsForNumbers:
        return compact(mapLeaves(goodObject(goodBody), [](const QJsonValue &leaf) -> QJsonValue {
                           // Texts of digits count as numbers here, so both 42 and "42" become
                           // "not a number".
                           if (leaf.isDouble() || (leaf.isString() && isNumberText(leaf.toString())))
                               return QStringLiteral("not a number");
                           return leaf;
                       }).toObject());
    case NullLeaves:
        return compact(
            mapLeaves(goodObject(goodBody), [](const QJsonValue &) { return QJsonValue(QJsonValue::Null); })
                .toObject());
    // Only the top-level keys are nulled; the object itself stays an object with the same keys.
    case NullValues: {
        QJsonObject object = goodObject(goodBody);
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = QJsonValue(QJsonValue::Null);
        return compact(object);
    }
    case NullLists:
        return compact(mapLists(goodObject(goodBody), [](const QJsonArray &) { return QJsonValue(QJsonValue::Null); })
                           .toObject());
    case NullRecords:
        // Each list keeps its length with null items; since inner lists are handled first, an
        // outer list whose items were lists also comes out as nulls of the same count.
        return compact(mapLists(goodObject(goodBody), [](const QJsonArray &list) {
                           QJsonArray nulls;
                           for (qsizetype n = 0; n < list.size(); ++n)
                               nulls.append(QJsonValue(QJsonValue::Null));
                           return QJsonValue(nulls);
                       }).toObject());
    case IdAboveUnsigned:
        return withHugeNumbers(goodBody, "184467440737095516160");
    case IdBelowSigned:
        return withHugeNumbers(goodBody, "-9999999999999999999999");
    case EmptyBody:
        return QByteArray("");
    case EmptyObject:
        return "{}";
    }
    return QByteArray();
}

ScriptedReply MalformedAnswers::reply(Kind kind, const QByteArray &goodBody)
{
    ScriptedReply scripted;
    scripted.body = body(kind, goodBody);
    // At most one field is changed per kind; the others keep ScriptedReply's defaults.
    if (kind == WrongContentType)
        scripted.contentType = "application/json; charset=utf-8";
    else if (kind == NotFound)
        scripted.status = 404;
    else if (kind == ServerError)
        scripted.status = 500;
    else if (kind == PackedPlain)
        scripted.packing = ScriptedReply::Packing::GzipLabelOnly;
    else if (kind == PackedDamaged)
        scripted.packing = ScriptedReply::Packing::GzipDamaged;
    return scripted;
}

std::optional<QJsonObject> MalformedAnswers::handedObject(Kind kind, const QByteArray &goodBody)
{
    if (failsRequest(kind))
        return std::nullopt;
    // An empty body would not parse as JSON, so the empty object is returned directly.
    if (kind == EmptyBody)
        return QJsonObject();
    // Regenerates the body for the kind and parses it.
    return QJsonDocument::fromJson(body(kind, goodBody)).object();
}

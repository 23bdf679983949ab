#include "TesseraAttributedLabelHtml.h"

#include "PictureStore.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <vector>

const char *const TesseraAttributedLabelHtml::Marker = "[|img|]";

namespace {
// "(*ANY)" keeps "." off every kind of line break, as in the engine the portal's HTML rules were
// written for.
const QRegularExpression &tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(*ANY)\\<img.*?\\>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &sourcePattern()
{
    static const QRegularExpression pattern(QStringLiteral("(*ANY)src\\=(.*?.\")"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The patterns read backwards from their ">": a node is an ending shared by patterns and says
// which pattern, if any, it is whole, and the last turn of the patterns that end this way.
// Built from the patterns sorted by their endings, so that each node's children lie together in
// order of their characters.
class EndingTrie
{
public:
    EndingTrie(const std::vector<QStringView> &patterns, const std::vector<int> &lastTurns)
    {
        std::vector<int> order(patterns.size());
        for (int i = 0; i < int(order.size()); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const QStringView x = patterns[a];
            const QStringView y = patterns[b];
            const qsizetype common = sharedEnding(x, y);
            if (common == x.size() || common == y.size())
                return x.size() < y.size();
            return x[x.size() - 1 - common] < y[y.size() - 1 - common];
        });
        // Nodes are made depth first; each edge is noted as (parent, character, child).
        struct Edge
        {
            int parent;
            char16_t c;
            int child;
        };
        std::vector<Edge> edges;
        std::vector<int> path{0};
        m_whole.push_back(-1);
        QStringView previous;
        for (const int id : order) {
            const QStringView pattern = patterns[id];
            path.resize(sharedEnding(previous, pattern) + 1);
            for (qsizetype depth = path.size() - 1; depth < pattern.size(); ++depth) {
                const int node = int(m_whole.size());
                m_whole.push_back(-1);
                edges.push_back({path.back(), pattern[pattern.size() - 1 - depth].unicode(), node});
                path.push_back(node);
            }
            m_whole[path.back()] = id;
            previous = pattern;
        }
        // Children are made after their parents, so the last turns gather from the deepest up.
        m_lastTurn.assign(m_whole.size(), -1);
        for (size_t node = 0; node < m_whole.size(); ++node)
            if (m_whole[node] >= 0)
                m_lastTurn[node] = lastTurns[m_whole[node]];
        for (auto edge = edges.crbegin(); edge != edges.crend(); ++edge)
            m_lastTurn[edge->parent] = std::max(m_lastTurn[edge->parent], m_lastTurn[edge->child]);
        // Edges grouped by parent, keeping their order.
        m_first.assign(m_whole.size() + 1, 0);
        for (const Edge &edge : edges)
            ++m_first[edge.parent + 1];
        for (size_t i = 1; i < m_first.size(); ++i)
            m_first[i] += m_first[i - 1];
        m_chars.resize(edges.size());
        m_children.resize(edges.size());
        std::vector<int> fill(m_first.begin(), m_first.end() - 1);
        for (const Edge &edge : edges) {
            m_chars[fill[edge.parent]] = edge.c;
            m_children[fill[edge.parent]++] = edge.child;
        }
    }

    // -1 when no pattern ends this way.
    int child(int node, QChar c) const
    {
        const auto begin = m_chars.begin() + m_first[node];
        const auto end = m_chars.begin() + m_first[node + 1];
        const auto it = std::lower_bound(begin, end, c.unicode());
        return it != end && *it == c.unicode() ? m_children[it - m_chars.begin()] : -1;
    }
    int whole(int node) const { return m_whole[node]; }
    int lastTurn(int node) const { return m_lastTurn[node]; }
    // Whether an ending that has reached the ">" before it could still grow into a pattern once
    // that ">" is replaced: through the replacement, or through the text before it when the
    // replacement is empty.
    bool growsThrough(int node, QStringView replacement) const
    {
        return replacement.isEmpty() ? m_first[node + 1] > m_first[node]
                                     : child(node, replacement.back()) >= 0;
    }

private:
    static qsizetype sharedEnding(QStringView x, QStringView y)
    {
        qsizetype n = 0;
        while (n < x.size() && n < y.size() && x[x.size() - 1 - n] == y[y.size() - 1 - n])
            ++n;
        return n;
    }

    std::vector<int> m_whole;
    std::vector<int> m_lastTurn;
    std::vector<int> m_first; // a node's edges: m_first[node] up to m_first[node + 1]
    std::vector<char16_t> m_chars;
    std::vector<int> m_children;
};

bool tagShaped(QStringView pattern)
{
    return pattern.size() >= 2 && pattern.front() == u'<' && pattern.indexOf(u'>') == pattern.size() - 1;
}

QString replacedOneByOne(const QString &text, const QList<QStringView> &patterns, QStringView replacement)
{
    QString out = text;
    for (QStringView pattern : patterns) {
        // Removing finds short patterns faster than replacing by nothing.
        if (replacement.isEmpty() && !pattern.isEmpty())
            out.remove(pattern.toString());
        else
            out.replace(pattern.data(), pattern.size(), replacement.data(), replacement.size());
    }
    return out;
}

// Replacing pattern after pattern over the whole text costs the text's length per pattern: an
// article with thousands of tags took seconds. With tag-shaped patterns an occurrence always
// ends at a ">" of the text that no replacement has taken yet and lies after the one before it,
// so the text is a row of pieces, each up to its ">". A piece is replaced in the first turn
// whose pattern it ends with. What is left of it then joins the next piece, whose ending has
// grown and may now be a later pattern (a marker put in completing a tag that holds the marker
// text, "<" left before "b>"); only when some piece's whole text is the end of a pattern can
// that happen. Endings are read backwards through a trie of the patterns' endings. Joins that
// keep carrying a long stretch from piece to piece, each time read again, only come from markup
// built for it; past a reading budget in proportion to the text such a text is replaced one
// pattern after another, as it always was.
class TurnReplacer
{
public:
    TurnReplacer(const QString &text, const QList<QStringView> &patterns, QStringView replacement)
        : m_text(text), m_patterns(patterns), m_replacement(replacement), m_distinct(distinct(patterns)),
          m_trie(m_distinct.patterns, m_distinct.lastTurn)
    {
    }

    QString result() const
    {
        bool joins = false;
        const QString out = eachPieceAlone(&joins);
        return joins ? withJoins() : out;
    }

private:
    struct Distinct
    {
        QHash<QStringView, int> ids;
        std::vector<QStringView> patterns;
        std::vector<int> firstTurn;
        std::vector<int> lastTurn;
    };

    static Distinct distinct(const QList<QStringView> &patterns)
    {
        Distinct d;
        for (int turn = 0; turn < int(patterns.size()); ++turn) {
            const auto it = d.ids.constFind(patterns[turn]);
            if (it != d.ids.constEnd()) {
                d.lastTurn[*it] = turn;
            } else {
                d.ids.insert(patterns[turn], int(d.patterns.size()));
                d.patterns.push_back(patterns[turn]);
                d.firstTurn.push_back(turn);
                d.lastTurn.push_back(turn);
            }
        }
        return d;
    }

    // One pass, each piece replaced by the pattern with the first turn among those it ends with;
    // gives up, saying so, at a piece that a join could grow into a pattern.
    QString eachPieceAlone(bool *joins) const
    {
        QString out;
        bool any = false;
        qsizetype copied = 0;
        const int closing = m_trie.child(0, u'>'); // every pattern ends with it
        qsizetype previous = -1;
        for (qsizetype end = m_text.indexOf(u'>'); end >= 0; previous = end, end = m_text.indexOf(u'>', end + 1)) {
            int node = closing;
            int first = INT_MAX;
            qsizetype start = -1;
            qsizetype pos = end - 1;
            for (; pos > previous; --pos) {
                node = m_trie.child(node, m_text[pos]);
                if (node < 0)
                    break;
                if (const int id = m_trie.whole(node); id >= 0 && m_distinct.firstTurn[id] < first) {
                    first = m_distinct.firstTurn[id];
                    start = pos;
                }
            }
            if (previous >= 0 && pos == previous && m_trie.growsThrough(node, m_replacement)) {
                *joins = true;
                return QString();
            }
            if (start >= 0) {
                if (!any)
                    out.reserve(m_text.size());
                any = true;
                out.append(QStringView(m_text).mid(copied, start - copied));
                out.append(m_replacement);
                copied = end + 1;
            }
        }
        if (!any)
            return m_text;
        out.append(QStringView(m_text).mid(copied));
        return out;
    }

    // Turn by turn: the pieces due in a turn are replaced, and the pieces that take them in read
    // their grown endings on from where they stopped.
    QString withJoins() const
    {
        qint64 budget = 16 * qint64(m_text.size()) + 4096;
        const QString &text = m_text;
        std::vector<qsizetype> ends; // the pieces, by the position of their ">"
        for (qsizetype i = text.indexOf(u'>'); i >= 0; i = text.indexOf(u'>', i + 1))
            ends.push_back(i);
        const int pieces = int(ends.size());
        const int turnCount = int(m_patterns.size());

        // The turns of each distinct pattern, in order: from firstOfId[id] in turnsOfId.
        std::vector<int> idOfTurn(turnCount);
        std::vector<int> firstOfId(m_distinct.patterns.size() + 1, 0);
        for (int turn = 0; turn < turnCount; ++turn) {
            idOfTurn[turn] = m_distinct.ids.value(m_patterns[turn]);
            ++firstOfId[idOfTurn[turn] + 1];
        }
        for (size_t i = 1; i < firstOfId.size(); ++i)
            firstOfId[i] += firstOfId[i - 1];
        std::vector<int> turnsOfId(turnCount);
        {
            std::vector<int> fill(firstOfId.begin(), firstOfId.end() - 1);
            for (int turn = 0; turn < turnCount; ++turn)
                turnsOfId[fill[idOfTurn[turn]]++] = turn;
        }

        // Per piece: the first turn that replaces it, -1 once it is replaced; where the pattern
        // it ends with in that turn starts, and in which piece (once replaced, the start of its
        // replaced stretch, which holds the stretches it took in); the trie node in which the
        // reading of its ending waits at the ">" of the piece before it (-1: no join can grow
        // it into a pattern); the pieces still there before and after it.
        std::vector<int> firstTurn(pieces, INT_MAX);
        std::vector<qsizetype> start(pieces, -1);
        std::vector<int> startPiece(pieces, -1);
        std::vector<int> waiting(pieces, -1);
        std::vector<int> nextPiece(pieces);
        std::vector<int> previousPiece(pieces);
        for (int j = 0; j < pieces; ++j) {
            nextPiece[j] = j + 1;
            previousPiece[j] = j - 1;
        }
        // The pieces due in each turn, as lists through dueNext; an entry is stale once its
        // piece has gone or found an earlier turn.
        std::vector<int> dueFirst(turnCount, -1);
        std::vector<int> duePiece;
        std::vector<int> dueNext;

        // Reads piece j's ending backwards from pos, where the next ">" is piece k's, noting the
        // patterns it ends with that have a turn after `after`. Reading stops where no such
        // pattern ends this way, now or in any later turn.
        const auto read = [&](int j, int node, qsizetype pos, int k, int after) {
            while (pos >= 0 && --budget >= 0) {
                if (k >= 0 && pos == ends[k]) {
                    if (firstTurn[k] >= 0) { // the piece before, still there
                        waiting[j] = m_trie.growsThrough(node, m_replacement) ? node : -1;
                        return;
                    }
                    for (qsizetype r = m_replacement.size() - 1; r >= 0 && node >= 0; --r)
                        node = m_trie.child(node, m_replacement[r]);
                    if (node < 0 || m_trie.lastTurn(node) <= after)
                        break;
                    pos = start[k] - 1;
                    k = startPiece[k] - 1;
                    continue;
                }
                node = m_trie.child(node, text[pos]);
                if (node < 0 || m_trie.lastTurn(node) <= after)
                    break;
                if (const int id = m_trie.whole(node); id >= 0) {
                    const auto begin = turnsOfId.cbegin() + firstOfId[id];
                    const auto end = turnsOfId.cbegin() + firstOfId[id + 1];
                    const auto turn = std::upper_bound(begin, end, after);
                    if (turn != end && *turn < firstTurn[j]) {
                        firstTurn[j] = *turn;
                        start[j] = pos;
                        startPiece[j] = k + 1;
                        duePiece.push_back(j);
                        dueNext.push_back(dueFirst[*turn]);
                        dueFirst[*turn] = int(duePiece.size()) - 1;
                    }
                }
                --pos;
            }
            waiting[j] = -1;
        };

        const int closing = m_trie.child(0, u'>');
        for (int j = 0; j < pieces; ++j)
            read(j, closing, ends[j] - 1, j - 1, -1);

        std::vector<int> taken;
        for (int turn = 0; turn < turnCount && budget >= 0; ++turn) {
            // A turn replaces what the text held before it: all its pieces first, then the joins.
            taken.clear();
            for (int entry = dueFirst[turn]; entry >= 0; entry = dueNext[entry]) {
                const int j = duePiece[entry];
                if (firstTurn[j] == turn) {
                    firstTurn[j] = -1;
                    taken.push_back(j);
                }
            }
            // The last of a run of replaced pieces is followed by the piece that takes the run in.
            for (const int j : taken) {
                const int next = nextPiece[j];
                if (next < pieces && firstTurn[next] >= 0 && waiting[next] >= 0)
                    read(next, waiting[next], ends[j], j, turn);
            }
            for (const int j : taken) {
                if (previousPiece[j] >= 0)
                    nextPiece[previousPiece[j]] = nextPiece[j];
                if (nextPiece[j] < pieces)
                    previousPiece[nextPiece[j]] = previousPiece[j];
            }
        }

        if (budget < 0)
            return replacedOneByOne(m_text, m_patterns, m_replacement);

        // The outermost replaced stretches, from the back.
        std::vector<std::pair<qsizetype, qsizetype>> stretches;
        for (int j = pieces - 1; j >= 0;) {
            if (firstTurn[j] < 0) {
                stretches.emplace_back(start[j], ends[j]);
                j = startPiece[j] - 1;
            } else {
                --j;
            }
        }
        if (stretches.empty())
            return text;
        QString out;
        out.reserve(text.size());
        qsizetype copied = 0;
        for (auto it = stretches.crbegin(); it != stretches.crend(); ++it) {
            out.append(QStringView(text).mid(copied, it->first - copied));
            out.append(m_replacement);
            copied = it->second + 1;
        }
        out.append(QStringView(text).mid(copied));
        return out;
    }

    const QString &m_text;
    const QList<QStringView> &m_patterns;
    const QStringView m_replacement;
    const Distinct m_distinct;
    const EndingTrie m_trie;
};
}

QStringList TesseraAttributedLabelHtml::pictureTags(const QString &html)
{
    QStringList tags;
    for (auto it = tagPattern().globalMatch(html); it.hasNext();)
        tags.append(it.next().captured(0));
    return tags;
}

QStringList TesseraAttributedLabelHtml::textParts(const QString &html, const QStringList &tags)
{
    const QString marker = QString::fromLatin1(Marker);
    const QList<QStringView> patterns(tags.cbegin(), tags.cend());
    return replaceInTurn(html, patterns, marker).split(marker);
}

QString TesseraAttributedLabelHtml::replaceInTurn(const QString &text, const QList<QStringView> &patterns,
                                                  QStringView replacement)
{
    if (patterns.isEmpty())
        return text;
    if (replacement.contains(u'<') || replacement.contains(u'>')
        || !std::all_of(patterns.cbegin(), patterns.cend(), tagShaped))
        return replacedOneByOne(text, patterns, replacement);
    if (!text.contains(u'>'))
        return text;
    // Positions of ">", turns and trie nodes are counted in ints.
    if (text.size() > INT_MAX / 2 || patterns.size() > INT_MAX / 2)
        return replacedOneByOne(text, patterns, replacement);
    return TurnReplacer(text, patterns, replacement).result();
}

QStringList TesseraAttributedLabelHtml::pictureAddresses(const QString &tag)
{
    QStringList addresses;
    for (auto it = sourcePattern().globalMatch(tag); it.hasNext();) {
        QString address = it.next().captured(0);
        // Only a lower-case attribute name is taken off; another stays in front of the address.
        address.remove(QStringLiteral("src=\""));
        address.remove(u'"');
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

bool TesseraAttributedLabelHtml::isFetchable(const QString &address)
{
    return PictureStore::isWebAddress(address);
}

QSizeF TesseraAttributedLabelHtml::pictureSize(const QString &tag)
{
    // "width=600", "height='400'", "width: 600px"; not "max-width", not "100%".
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\w-])(width|height)\\s*[=:]\\s*[\"']?\\s*(\\d+(?:\\.\\d+)?)(?![\\d.]*%)"),
        QRegularExpression::CaseInsensitiveOption);
    double width = 0;
    double height = 0;
    for (auto it = pattern.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        double &side = match.captured(1).compare(QLatin1String("width"), Qt::CaseInsensitive) == 0 ? width : height;
        if (side == 0)
            side = match.captured(2).toDouble();
    }
    const auto usable = [](double side) { return side > 0 && side <= 10000; };
    return usable(width) && usable(height) ? QSizeF(width, height) : QSizeF();
}

QString TesseraAttributedLabelHtml::cacheName(const QString &address)
{
    // Characters that may stand in an address stay as they are, "%" included.
    return QString::fromLatin1(QUrl::toPercentEncoding(address, QByteArrayLiteral("!#$&'()*+,/:;=?@%")));
}

QSizeF TesseraAttributedLabelHtml::displaySize(const QSizeF &picture, double screenWidth)
{
    const double limit = screenWidth - 20;
    const double w = picture.width();
    if (w <= limit)
        return picture;
    return QSizeF(limit, limit * picture.height() / w);
}

#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/Dataset.h"

#include <QLocale>

#include <vector>

namespace ds {

FilterError::FilterError(int position, const QString& message)
    : std::runtime_error(message.toStdString()), m_position(position), m_message(message)
{
}

namespace filtro_expr {

enum class Tri { False, True, Unknown };

Tri triNot(Tri a)
{
    return a == Tri::Unknown ? a : (a == Tri::True ? Tri::False : Tri::True);
}

enum class Tok { End, Ident, String, Number, LParen, RParen, Comma, Op };

struct Token
{
    Tok kind = Tok::End;
    QString text;   // identifiers upper case; strings unquoted; operators as written
    int pos = 1;    // 1-based
};

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        if (c == u'\'') {
            QString v;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        v += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                v += s[i++];
            }
            if (!closed)
                throw FilterError(t.pos, QStringLiteral("Texto sem aspas de fechamento"));
            t.kind = Tok::String;
            t.text = v;
        } else if (c.isDigit() || (c == u'-' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.' || s[j] == u','))
                ++j;
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == u'_') {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.'))
                ++j;
            t.kind = Tok::Ident;
            t.text = s.mid(i, j - i).toUpper();
            i = j;
        } else if (c == u'(') {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == u')') {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == u',') {
            t.kind = Tok::Comma;
            ++i;
        } else if (c == u'=' ) {
            t.kind = Tok::Op;
            t.text = QStringLiteral("=");
            ++i;
        } else if (c == u'<' || c == u'>') {
            t.kind = Tok::Op;
            t.text = c;
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>')))
                t.text += s[++i];
            ++i;
        } else {
            throw FilterError(t.pos, QStringLiteral("Caractere inesperado \"%1\"").arg(c));
        }
        out.push_back(t);
    }
    Token end;
    end.pos = n + 1;
    out.push_back(end);
    return out;
}

} // namespace filtro_expr

// An operand: a field, a literal or a function of an operand.
struct FilterExpression::Node
{
    enum class Kind { Or, And, Not, Compare, Like, Between, IsNull, Field, Literal, Upper, Lower };
    Kind kind = Kind::Literal;
    QString text;   // field name, literal text, comparison operator
    bool literalNumber = false;
    bool negated = false;
    int pos = 1;
    std::vector<std::unique_ptr<Node>> kids;
};

namespace filtro_expr {

using Node = FilterExpression::Node;
using NodePtr = std::unique_ptr<Node>;

class Parser
{
public:
    explicit Parser(const QString& s) : m_toks(tokenize(s)) {}

    NodePtr parseAll()
    {
        NodePtr n = orExpr();
        if (cur().kind != Tok::End)
            throw FilterError(cur().pos, QStringLiteral("Fim da expressão esperado"));
        return n;
    }

private:
    const Token& cur() const { return m_toks[m_i]; }
    bool isWord(const char* w) const { return cur().kind == Tok::Ident && cur().text == QLatin1String(w); }
    void expect(Tok k, const char* what)
    {
        if (cur().kind != k)
            throw FilterError(cur().pos, QStringLiteral("%1 esperado").arg(QString::fromUtf8(what)));
        ++m_i;
    }
    static NodePtr make(Node::Kind k, int pos)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->pos = pos;
        return n;
    }

    NodePtr orExpr()
    {
        NodePtr left = andExpr();
        while (isWord("OR")) {
            auto n = make(Node::Kind::Or, cur().pos);
            ++m_i;
            n->kids.push_back(std::move(left));
            n->kids.push_back(andExpr());
            left = std::move(n);
        }
        return left;
    }
    NodePtr andExpr()
    {
        NodePtr left = notExpr();
        while (isWord("AND")) {
            auto n = make(Node::Kind::And, cur().pos);
            ++m_i;
            n->kids.push_back(std::move(left));
            n->kids.push_back(notExpr());
            left = std::move(n);
        }
        return left;
    }
    NodePtr notExpr()
    {
        if (++m_depth > 200)
            throw FilterError(cur().pos, QStringLiteral("Expressão aninhada demais"));
        NodePtr r;
        if (isWord("NOT")) {
            auto n = make(Node::Kind::Not, cur().pos);
            ++m_i;
            n->kids.push_back(notExpr());
            r = std::move(n);
        } else {
            r = predicate();
        }
        --m_depth;
        return r;
    }
    NodePtr predicate()
    {
        if (cur().kind == Tok::LParen) {
            ++m_i;
            NodePtr inner = orExpr();
            expect(Tok::RParen, "\")\"");
            return inner;
        }
        NodePtr left = operand();
        const int pos = cur().pos;
        bool negated = false;
        if (isWord("NOT")) {
            negated = true;
            ++m_i;
            if (!isWord("LIKE") && !isWord("BETWEEN"))
                throw FilterError(cur().pos, QStringLiteral("LIKE ou BETWEEN esperado"));
        }
        if (cur().kind == Tok::Op) {
            auto n = make(Node::Kind::Compare, pos);
            n->text = cur().text;
            ++m_i;
            n->kids.push_back(std::move(left));
            n->kids.push_back(operand());
            return n;
        }
        if (isWord("LIKE")) {
            auto n = make(Node::Kind::Like, pos);
            n->negated = negated;
            ++m_i;
            n->kids.push_back(std::move(left));
            n->kids.push_back(operand());
            return n;
        }
        if (isWord("BETWEEN")) {
            auto n = make(Node::Kind::Between, pos);
            n->negated = negated;
            ++m_i;
            n->kids.push_back(std::move(left));
            n->kids.push_back(operand());
            if (!isWord("AND"))
                throw FilterError(cur().pos, QStringLiteral("AND esperado"));
            ++m_i;
            n->kids.push_back(operand());
            return n;
        }
        if (isWord("IS")) {
            auto n = make(Node::Kind::IsNull, pos);
            ++m_i;
            if (isWord("NOT")) {
                n->negated = true;
                ++m_i;
            }
            if (!isWord("NULL"))
                throw FilterError(cur().pos, QStringLiteral("NULL esperado"));
            ++m_i;
            n->kids.push_back(std::move(left));
            return n;
        }
        throw FilterError(cur().pos, QStringLiteral("Operador esperado"));
    }
    NodePtr operand()
    {
        const Token& t = cur();
        if (t.kind == Tok::String || t.kind == Tok::Number) {
            auto n = make(Node::Kind::Literal, t.pos);
            n->text = t.text;
            n->literalNumber = t.kind == Tok::Number;
            ++m_i;
            return n;
        }
        if (t.kind == Tok::Ident) {
            static const QStringList reserved = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                                 QStringLiteral("LIKE"), QStringLiteral("BETWEEN"),
                                                 QStringLiteral("IS"), QStringLiteral("NULL")};
            if (reserved.contains(t.text))
                throw FilterError(t.pos, QStringLiteral("Campo ou valor esperado"));
            if ((t.text == QLatin1String("UPPER") || t.text == QLatin1String("LOWER"))
                && m_toks[m_i + 1].kind == Tok::LParen) {
                auto n = make(t.text == QLatin1String("UPPER") ? Node::Kind::Upper : Node::Kind::Lower, t.pos);
                m_i += 2;
                n->kids.push_back(operand());
                expect(Tok::RParen, "\")\"");
                return n;
            }
            auto n = make(Node::Kind::Field, t.pos);
            n->text = t.text;
            ++m_i;
            return n;
        }
        throw FilterError(t.pos, QStringLiteral("Campo ou valor esperado"));
    }

    std::vector<Token> m_toks;
    std::size_t m_i = 0;
    int m_depth = 0;
};

// A value as the evaluator sees it: a field's kind (or text/number for a
// literal), its value and whether it came from a literal (read by the other
// side's kind).
struct Val
{
    bool literal = false;
    bool number = false;          // a literal written as a number
    FieldKind kind = FieldKind::Text;
    db::Value value;
    QString text;                 // literal text
    int pos = 1;
};

bool isNumberKind(FieldKind k)
{
    return k == FieldKind::Integer || k == FieldKind::Numeric || k == FieldKind::Float;
}
bool isDateKind(FieldKind k)
{
    return k == FieldKind::Date || k == FieldKind::Timestamp || k == FieldKind::Time;
}

std::optional<sys::Currency> readNumber(QString t)
{
    t = t.trimmed();
    if (t.contains(u',')) {          // "1.234,56": thousands dots, decimal comma
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    return sys::Currency::parse(t);
}

std::optional<QDateTime> readDate(const QString& raw)
{
    const QString t = raw.trimmed();
    for (const char* f : {"dd/MM/yyyy", "dd.MM.yyyy", "yyyy-MM-dd", "d/M/yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd.MM.yyyy hh:mm:ss", "yyyy-MM-ddThh:mm:ss"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString textOf(const Val& v)
{
    if (v.literal)
        return v.text;
    if (v.value.isNull())
        return {};
    switch (v.kind) {
    case FieldKind::Date:
        return v.value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldKind::Timestamp:
        return v.value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case FieldKind::Numeric:
        return v.value.toString().replace(u'.', u',');
    default:
        return v.value.toString();
    }
}

// The key a value compares by, in the kind `kind`; nullopt for null (an empty
// literal against a number or date is null too).
struct Key
{
    enum { Text, Number, Date } kind = Text;
    QString text;
    sys::Currency number;
    double real = 0;
    bool isReal = false;
    QDateTime date;
};

std::optional<Key> keyOf(const Val& v, FieldKind kind, bool kindFromField)
{
    Key k;
    if (!v.literal && v.value.isNull())
        return std::nullopt;
    if (kindFromField && isNumberKind(kind)) {
        k.kind = Key::Number;
        if (v.literal) {
            if (v.text.trimmed().isEmpty())
                return std::nullopt;
            const auto n = readNumber(v.text);
            if (!n)
                throw FilterError(v.pos, QStringLiteral("Valor numérico inválido: '%1'").arg(v.text));
            k.number = *n;
        } else if (v.kind == FieldKind::Float) {
            k.isReal = true;
            k.real = v.value.toDouble();
        } else if (isNumberKind(v.kind)) {
            k.number = v.value.toCurrency();
        } else {
            const auto n = readNumber(textOf(v));
            if (!n)
                return std::nullopt;
            k.number = *n;
        }
        return k;
    }
    if (kindFromField && isDateKind(kind)) {
        k.kind = Key::Date;
        if (v.literal) {
            if (v.text.trimmed().isEmpty())
                return std::nullopt;
            const auto d = readDate(v.text);
            if (!d)
                throw FilterError(v.pos, QStringLiteral("Data inválida: '%1'").arg(v.text));
            k.date = *d;
        } else if (v.kind == FieldKind::Date) {
            k.date = QDateTime(v.value.toDate(), QTime(0, 0));
        } else if (isDateKind(v.kind)) {
            k.date = v.value.toDateTime();
        } else {
            const auto d = readDate(textOf(v));
            if (!d)
                return std::nullopt;
            k.date = *d;
        }
        return k;
    }
    if (!kindFromField && v.literal && v.number) {
        const auto n = readNumber(v.text);
        if (n) {
            k.kind = Key::Number;
            k.number = *n;
            return k;
        }
    }
    k.kind = Key::Text;
    k.text = textOf(v).toUpper();
    return k;
}

int compareKeys(const Key& a, const Key& b)
{
    if (a.kind == Key::Number && b.kind == Key::Number) {
        if (a.isReal || b.isReal) {
            const long double x = a.isReal ? a.real : a.number.toLongDouble();
            const long double y = b.isReal ? b.real : b.number.toLongDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    }
    if (a.kind == Key::Date && b.kind == Key::Date)
        return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
    const QString x = a.kind == Key::Text ? a.text : QString();
    const QString y = b.kind == Key::Text ? b.text : QString();
    return QString::compare(x, y, Qt::CaseInsensitive);
}

class Evaluator
{
public:
    explicit Evaluator(const FilterExpression::Resolver& r) : m_resolve(r) {}

    Tri test(const Node& n) const
    {
        switch (n.kind) {
        case Node::Kind::Or: {
            const Tri a = test(*n.kids[0]);
            if (a == Tri::True)
                return a;
            const Tri b = test(*n.kids[1]);
            if (b == Tri::True)
                return b;
            return a == Tri::Unknown || b == Tri::Unknown ? Tri::Unknown : Tri::False;
        }
        case Node::Kind::And: {
            const Tri a = test(*n.kids[0]);
            if (a == Tri::False)
                return a;
            const Tri b = test(*n.kids[1]);
            if (b == Tri::False)
                return b;
            return a == Tri::Unknown || b == Tri::Unknown ? Tri::Unknown : Tri::True;
        }
        case Node::Kind::Not:
            return triNot(test(*n.kids[0]));
        case Node::Kind::IsNull: {
            const Val v = value(*n.kids[0]);
            const bool isNull = !v.literal && v.value.isNull();
            return (isNull != n.negated) ? Tri::True : Tri::False;
        }
        case Node::Kind::Like: {
            const Val v = value(*n.kids[0]);
            const Val p = value(*n.kids[1]);
            if ((!v.literal && v.value.isNull()) || (!p.literal && p.value.isNull()))
                return Tri::Unknown;
            const bool m = likeMatch(textOf(v), textOf(p));
            return m != n.negated ? Tri::True : Tri::False;
        }
        case Node::Kind::Between: {
            const Val v = value(*n.kids[0]);
            const Tri lo = compare(v, value(*n.kids[1]), QStringLiteral(">="));
            const Tri hi = compare(v, value(*n.kids[2]), QStringLiteral("<="));
            Tri r = lo == Tri::False || hi == Tri::False
                        ? Tri::False
                        : (lo == Tri::Unknown || hi == Tri::Unknown ? Tri::Unknown : Tri::True);
            return n.negated ? triNot(r) : r;
        }
        case Node::Kind::Compare:
            return compare(value(*n.kids[0]), value(*n.kids[1]), n.text);
        default:
            throw FilterError(n.pos, QStringLiteral("Condição esperada"));
        }
    }

private:
    Val value(const Node& n) const
    {
        Val v;
        v.pos = n.pos;
        switch (n.kind) {
        case Node::Kind::Literal:
            v.literal = true;
            v.number = n.literalNumber;
            v.text = n.text;
            return v;
        case Node::Kind::Field: {
            const auto f = m_resolve(n.text);
            if (!f)
                throw FilterError(n.pos, QStringLiteral("Campo desconhecido: %1").arg(n.text));
            v.kind = f->kind;
            v.value = f->value;
            return v;
        }
        case Node::Kind::Upper:
        case Node::Kind::Lower: {
            const Val inner = value(*n.kids[0]);
            v.kind = FieldKind::Text;
            if (!inner.literal && inner.value.isNull())
                return v;
            const QString t = textOf(inner);
            v.value = n.kind == Node::Kind::Upper ? t.toUpper() : t.toLower();
            return v;
        }
        default:
            throw FilterError(n.pos, QStringLiteral("Campo ou valor esperado"));
        }
    }

    static Tri compare(const Val& a, const Val& b, const QString& op)
    {
        // The field's kind rules; two literals compare as numbers when both are.
        FieldKind kind = FieldKind::Text;
        bool fromField = false;
        if (!a.literal) {
            kind = a.kind;
            fromField = true;
        } else if (!b.literal) {
            kind = b.kind;
            fromField = true;
        }
        const auto ka = keyOf(a, kind, fromField);
        const auto kb = keyOf(b, kind, fromField);
        if (!ka || !kb)
            return Tri::Unknown;
        const int c = compareKeys(*ka, *kb);
        bool r = false;
        if (op == QLatin1String("="))
            r = c == 0;
        else if (op == QLatin1String("<>"))
            r = c != 0;
        else if (op == QLatin1String("<"))
            r = c < 0;
        else if (op == QLatin1String("<="))
            r = c <= 0;
        else if (op == QLatin1String(">"))
            r = c > 0;
        else
            r = c >= 0;
        return r ? Tri::True : Tri::False;
    }

    const FilterExpression::Resolver& m_resolve;
};

void collectFields(const Node& n, QStringList& out)
{
    if (n.kind == Node::Kind::Field && !out.contains(n.text))
        out << n.text;
    for (const auto& k : n.kids)
        collectFields(*k, out);
}

const Node* findField(const Node& n, const QString& name)
{
    if (n.kind == Node::Kind::Field && n.text == name)
        return &n;
    for (const auto& k : n.kids)
        if (const Node* f = findField(*k, name))
            return f;
    return nullptr;
}

} // namespace filtro_expr
using namespace filtro_expr;

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression e;
    if (text.trimmed().isEmpty())
        return e;
    Parser p(text);
    e.m_root = p.parseAll();
    return e;
}

bool FilterExpression::isEmpty() const
{
    return !m_root;
}

QStringList FilterExpression::fieldNames() const
{
    QStringList out;
    if (m_root)
        collectFields(*m_root, out);
    return out;
}

bool FilterExpression::matches(const Resolver& field) const
{
    if (!m_root)
        return true;
    return Evaluator(field).test(*m_root) == Tri::True;
}

bool FilterExpression::matches(const Dataset& dataset) const
{
    return matches([&dataset](const QString& name) -> std::optional<FilterOperand> {
        const Field* f = dataset.findField(name);
        if (!f)
            return std::nullopt;
        return FilterOperand{f->kind(), f->value()};
    });
}

void FilterExpression::checkFields(const Dataset& dataset) const
{
    if (!m_root)
        return;
    for (const QString& name : fieldNames())
        if (!dataset.findField(name))
            throw FilterError(findField(*m_root, name)->pos, QStringLiteral("Campo desconhecido: %1").arg(name));
}

bool likeMatch(const QString& text, const QString& pattern)
{
    // Iterative match with one backtrack point for the last "%".
    const QString t = text.toUpper();
    const QString p = pattern.toUpper();
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == u'_' || (p[pi] != u'%' && p[pi] == t[ti]))) {
            ++ti;
            ++pi;
        } else if (pi < p.size() && p[pi] == u'%') {
            starP = pi++;
            starT = ti;
        } else if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

} // namespace ds

/*
 * Tests fixed-position text lines against tables of field rules and stores the failures in the
 * database. executar drives the run: a step per file type loads its file through abrir and hands
 * the lines to a verificarLinha method, which checks the length before aplicar walks the layout
 * table. Three further steps compare the files with each other through keys cut from their lines.
 * The steps share achados, which executar empties first and writes to ERROS_SIM_ITENS at the end.
 * The value comparison comes last because it is the step that an unreadable number can stop.
 */
#include "sim/IntegridadeSIM.h"
#include "platform/system/InputFile.h"

#include "data/MessageSink.h"
#include "platform/textfile/Reader.h"
#include "sim/LinhaSIM.h"
#include "platform/system/ProgressPace.h"

#include <QDir>
#include <QFileInfo>

namespace sim {

namespace integridade_detail {

// How a field is judged: Igual against a fixed text, C and N by shape alone, Codigo, Cbo and Cargo
// by shape plus a lookup of the value. The two Classe rules have their positions written into
// aplicar and ignore most of Campo.
enum class Regra { Igual, C, N, Codigo, Cbo, Cargo, ClasseIR, ClasseAF };

// One field of a layout. ini and fim are 1-based and inclusive, and take in the quotes of a text
// or the comma after a number. So a C field of width 3 at 7 to 11 spans five characters, and a
// coded field at 44 to 46 has its value at 45. codigo is what gets recorded when the field fails,
// so it must be unique within its table.
struct Campo
{
    const char* codigo;
    int ini, fim;
    Regra regra;
    int largura = 0;       // C, N; the value's width for the coded fields
    const char* texto = nullptr; // Igual: the text; Codigo: the list's name
    int valor = 0;         // Codigo, Cbo, Cargo: where the value starts
};

// The accepted values by list name, built once on first use. The names must match the texto of the
// Codigo rows: an unknown name yields an empty list, and then the field fails on every line.
const QHash<QString, QStringList>& listas()
{
    static const QHash<QString, QStringList> l{
        {QStringLiteral("FM_ING"), QStringList{"C", "M", "T", "N", "R", "D", "G", "E", "P", "V", "S"}},
        {QStringLiteral("TP_REL"), QStringList{"J", "M", "E", "L", "F", "H", "I", "P", "V", "S"}},
        {QStringLiteral("TP_EXP"), QStringList{"A", "D", "P", "C"}},
        {QStringLiteral("TP_AMP"), QStringList{"J", "M", "E", "F", "G", "C"}},
        {QStringLiteral("ST_FUN"), QStringList{"1", "2", "3", "4", "5", "6", "7", "9"}},
        {QStringLiteral("RG_JUR"), QStringList{"E", "C", "A", "P", "L", "R"}},
        {QStringLiteral("RG_PRV"), QStringList{"P", "G"}},
        {QStringLiteral("ES_CIV"), QStringList{"1", "2", "3", "4", "5", "9"}},
        {QStringLiteral("GR_INS"), QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {QStringLiteral("CD_SEX"), QStringList{"1", "2"}},
        {QStringLiteral("TP_ITN"), QStringList{"R", "D"}},
        {QStringLiteral("CLASS"), QStringList{"O", "E"}},
        {QStringLiteral("TP_FOL"), QStringList{"AN", "AC", "AD", "PN", "PC", "PD", "IN", "ID", "IC"}},
    };
    return l;
}

// clang-format off
const Campo kAP[] = {
    {"0001", 2, 4, Regra::Igual, 0, "951"},      {"0002", 7, 11, Regra::C, 3},
    {"0003", 13, 18, Regra::Igual, 0, "200700"}, {"0004", 20, 23, Regra::C, 2},
    {"0005", 25, 28, Regra::C, 2},               {"0006", 30, 42, Regra::C, 11},
    {"0007", 44, 46, Regra::Codigo, 1, "FM_ING", 45}, {"0008", 48, 50, Regra::Codigo, 1, "TP_REL", 49},
    {"0009", 52, 63, Regra::C, 10},              {"0010", 65, 67, Regra::Codigo, 1, "TP_EXP", 66},
    {"0011", 69, 77, Regra::N, 8},               {"0012", 78, 80, Regra::Codigo, 1, "TP_AMP", 79},
    {"0013", 82, 93, Regra::C, 10},              {"0014", 95, 103, Regra::N, 8},
    {"0015", 104, 112, Regra::N, 8},             {"0016", 113, 121, Regra::N, 8},
    {"0017", 122, 139, Regra::C, 15},            {"0018", 140, 142, Regra::Codigo, 1, "ST_FUN", 141},
    {"0019", 144, 146, Regra::Codigo, 1, "RG_JUR", 145}, {"0020", 148, 150, Regra::Codigo, 1, "RG_PRV", 149},
    {"0021", 152, 159, Regra::Cbo, 6, nullptr, 153},     {"0022", 161, 164, Regra::Cargo, 2, nullptr, 162},
    {"0023", 166, 168, Regra::N, 2},             {"0024", 169, 183, Regra::C, 13},
    {"0025", 185, 196, Regra::C, 10},            {"0026", 198, 215, Regra::C, 15},
    {"0027", 216, 218, Regra::Codigo, 1, "ES_CIV", 217}, {"0028", 220, 222, Regra::Codigo, 1, "GR_INS", 221},
    {"0029", 224, 226, Regra::Codigo, 1, "CD_SEX", 225}, {"0030", 228, 269, Regra::C, 40},
    {"0031", 271, 312, Regra::C, 40},            {"0032", 314, 355, Regra::C, 40},
    {"0033", 357, 613, Regra::C, 255},           {"0034", 615, 627, Regra::C, 11},
    {"0035", 629, 636, Regra::N, 8},
};
// Codes 0001 to 0013 belong to the fields; 0014 is the length finding of verificarLinhaIR. A new
// field needs a code that does not collide with it.
const Campo kIR[] = {
    {"0001", 2, 4, Regra::Igual, 0, "954"},      {"0002", 7, 11, Regra::C, 3},
    {"0003", 13, 17, Regra::N, 4},               {"0004", 18, 20, Regra::Codigo, 1, "TP_ITN", 19},
    {"0005", 22, 173, Regra::C, 150},            {"0006", 175, 177, Regra::Codigo, 1, "TP_AMP", 176},
    {"0007", 179, 190, Regra::C, 10},            {"0008", 192, 200, Regra::N, 8},
    {"0009", 201, 209, Regra::N, 8},             {"0010", 210, 221, Regra::C, 10},
    {"0011", 223, 231, Regra::N, 8},             {"0012", 232, 240, Regra::N, 8},
    {"0013", 241, 243, Regra::ClasseIR},
};
// Code 0015, the next after these fields, is taken by the length check of verificarLinhaCR.
const Campo kCR[] = {
    {"0001", 2, 4, Regra::Igual, 0, "956"},      {"0002", 7, 11, Regra::C, 3},
    {"0003", 13, 18, Regra::Igual, 0, "200700"}, {"0004", 20, 23, Regra::C, 2},
    {"0005", 25, 28, Regra::C, 2},               {"0006", 30, 42, Regra::C, 11},
    {"0007", 44, 46, Regra::Codigo, 1, "FM_ING", 45}, {"0008", 48, 50, Regra::Codigo, 1, "TP_REL", 49},
    {"0009", 52, 63, Regra::C, 10},              {"0010", 65, 69, Regra::N, 4},
    {"0011", 70, 81, Regra::C, 10},              {"0012", 83, 85, Regra::Codigo, 1, "TP_EXP", 84},
    {"0013", 87, 95, Regra::N, 8},               {"0014", 96, 103, Regra::N, 8},
};
// Field 0008 runs one character past its comma, into the opening quote of 0009 at 51. That does no
// harm, because the N rule looks no further than the first comma. Codes 0016 to 0018 are used for
// the length and for the comparisons with CR and FP.
const Campo kAF[] = {
    {"0001", 2, 4, Regra::Igual, 0, "959"},      {"0002", 7, 11, Regra::C, 3},
    {"0003", 13, 18, Regra::Igual, 0, "200700"}, {"0004", 20, 23, Regra::C, 2},
    {"0005", 25, 28, Regra::C, 2},               {"0006", 30, 36, Regra::N, 6},
    {"0007", 37, 40, Regra::Codigo, 2, "TP_FOL", 38}, {"0008", 42, 51, Regra::N, 8},
    {"0009", 51, 63, Regra::C, 11},              {"0010", 65, 67, Regra::Codigo, 1, "FM_ING", 66},
    {"0011", 69, 71, Regra::Codigo, 1, "TP_REL", 70}, {"0012", 73, 84, Regra::C, 10},
    {"0013", 86, 90, Regra::N, 4},               {"0014", 91, 104, Regra::N, 13},
    {"0015", 105, 107, Regra::ClasseAF},
};
// The last field, 86 to 98, is exactly 13 wide and has no comma after it, as it ends the line.
// Codes 0013 to 0016 are used for the length and for the three totals.
const Campo kFP[] = {
    {"0001", 2, 4, Regra::Igual, 0, "958"},      {"0002", 7, 11, Regra::C, 3},
    {"0003", 13, 18, Regra::Igual, 0, "200700"}, {"0004", 20, 23, Regra::C, 2},
    {"0005", 25, 28, Regra::C, 2},               {"0006", 30, 36, Regra::N, 6},
    {"0007", 37, 40, Regra::Codigo, 2, "TP_FOL", 38}, {"0008", 42, 51, Regra::N, 8},
    {"0009", 51, 57, Regra::N, 6},               {"0010", 58, 71, Regra::N, 13},
    {"0011", 72, 85, Regra::N, 13},              {"0012", 86, 98, Regra::N, 13},
};
// clang-format on

QString pedaco(const QString& linha, int ini, int fim) { return linha.mid(ini - 1, fim - ini + 1); }

// The agent's item key of an AF line and of a CR line.
QString chaveItemAF(const QString& l)
{
    // The nine pieces must keep the same order and widths as in chaveItemCR, or no AF line would
    // match. The first four stand at the same positions in both files; from the fifth on they
    // shift, for example 52 to 62 here against 31 to 41 there. The 0x1f separator keeps
    // neighbouring pieces from running together when a line is short.
    return QStringList{pedaco(l, 8, 10), pedaco(l, 13, 18), pedaco(l, 21, 22), pedaco(l, 26, 27), pedaco(l, 52, 62),
                       pedaco(l, 66, 66), pedaco(l, 70, 70), pedaco(l, 74, 83), pedaco(l, 86, 89)}
        .join(QChar(0x1f));
}
QString chaveItemCR(const QString& l)
{
    // Counterpart of chaveItemAF, piece for piece; change both together.
    return QStringList{pedaco(l, 8, 10), pedaco(l, 13, 18), pedaco(l, 21, 22), pedaco(l, 26, 27), pedaco(l, 31, 41),
                       pedaco(l, 45, 45), pedaco(l, 49, 49), pedaco(l, 53, 62), pedaco(l, 65, 68)}
        .join(QChar(0x1f));
}
// The payroll key, at the same positions in AF and FP.
QString chaveFolha(const QString& l)
{
    // One function serves both files, so a change of position here applies to AF and FP alike.
    return QStringList{pedaco(l, 8, 10),  pedaco(l, 13, 18), pedaco(l, 21, 22), pedaco(l, 26, 27),
                       pedaco(l, 30, 35), pedaco(l, 38, 39), pedaco(l, 42, 49)}
        .join(QChar(0x1f));
}

// Points become commas first because valorSIM accepts only the comma. "1234.56" is therefore read,
// while "1.234,56" ends up with two commas and throws, as does a blank piece.
__int128 lerValor(const QString& texto)
{
    const std::optional<__int128> v = valorSIM(substitui_ponto(texto));
    if (!v)
        throw ErroConversaoSIM();
    return *v;
}

// primeira ends in "não foi", and the text added here completes that sentence on a second line. It
// is decoded as UTF-8 because it holds accented letters.
QString faltaArquivo(const char* primeira, const QString& tipo)
{
    return QString::fromUtf8(primeira) + QStringLiteral("\nencontrado nenhum arquivo ") + tipo
           + QStringLiteral(" referente a competência selecionada.");
}

} // namespace integridade_detail

using namespace integridade_detail;

// Judges the shape only; whether a value is an accepted one is decided in aplicar.
bool verificacampo(int largura, const QString& tipo, const QString& pedaco)
{
    if (tipo == QLatin1String("C")) {
        // The search starts at index 1 to step over the opening quote. With a width of 3, "abc" in
        // quotes has its closing quote at index 4, and 4 + 1 equals 3 + 2. A shorter text, a quote
        // inside the text or a missing closing quote fails.
        const qsizetype aspas = pedaco.indexOf(u'"', 1);
        return aspas >= 0 && aspas + 1 == largura + 2;
    }
    if (tipo == QLatin1String("N")) {
        const auto numeral = [](QChar c) { return c.isDigit() || c == u'.'; };
        // A piece longer than the width must have its first comma right after the digits: for
        // width 8, "20070131," has it at index 8. What follows the comma is not examined.
        if (pedaco.size() > largura) {
            const qsizetype virgula = pedaco.indexOf(u',');
            if (virgula < 0)
                return false;
            for (qsizetype i = 0; i < virgula; ++i)
                if (!numeral(pedaco.at(i)))
                    return false;
            return virgula + 1 == largura + 1;
        }
        // At the exact width there is no room for the comma, as in the last field of a line, so
        // each character must be a digit or a point.
        if (pedaco.size() == largura) {
            for (QChar c : pedaco)
                if (!numeral(c))
                    return false;
        }
        return true;
    }
    return true;
}

QString substitui_ponto(const QString& texto)
{
    QString t = texto;
    t.replace(u'.', u',');
    return t;
}

// Collects the digits before and after the comma separately, then joins them as a whole number of
// units of 10^-casas. With casas 4, "-12,5" gives inteiro 12 and fracao 5, which is widened to
// 5000, so the result is -125000. ",5" and "5," are accepted; a second comma, a point, an inner
// blank or a text without digits gives an empty result.
std::optional<__int128> valorSIM(const QString& texto, int casas)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        negativo = t.at(i++) == u'-';
    __int128 inteiro = 0, fracao = 0;
    int digitos = 0, decimais = 0;
    bool virgula = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u',') {
            if (virgula)
                return std::nullopt;
            virgula = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            ++digitos;
            if (digitos > 30)
                return std::nullopt;
            if (!virgula)
                inteiro = inteiro * 10 + (c.unicode() - u'0');
            else if (decimais < casas) {
                // Decimals beyond casas are dropped, not rounded, though they still count as
                // digits.
                fracao = fracao * 10 + (c.unicode() - u'0');
                ++decimais;
            }
        } else {
            return std::nullopt;
        }
    }
    if (digitos == 0)
        return std::nullopt;
    __int128 escala = 1;
    for (int k = 0; k < casas; ++k)
        escala *= 10;
    // Fills the decimals up to casas places, so that "0,5" and "0,50" come out equal.
    for (int k = decimais; k < casas; ++k)
        fracao *= 10;
    const __int128 v = inteiro * escala + fracao;
    return negativo ? -v : v;
}

// Divides by 10^(casas - 4) and rounds on the remainder. With casas 5 the divisor is 10: 125
// leaves 12 and a half, and 12 is even, so it stays 12; 135 leaves 13 and a half and becomes 14.
qint64 arredondarDezMilesimos(__int128 valor, int casas)
{
    __int128 div = 1;
    for (int k = 4; k < casas; ++k)
        div *= 10;
    const bool negativo = valor < 0;
    // Working on the magnitude makes a negative value round as the mirror of the positive one.
    const __int128 a = negativo ? -valor : valor;
    __int128 q = a / div;
    const __int128 r = a % div;
    // Compares twice the remainder with the divisor, which keeps the tie test in whole numbers.
    if (r * 2 > div || (r * 2 == div && (q % 2) != 0))
        ++q;
    return qint64(negativo ? -q : q);
}

void AchadosSIM::registrar(const QString& tabela, const QString& codigo, qint64 linha)
{
    const QString k = tabela + u'|' + codigo;
    auto it = m_linhas.find(k);
    if (it == m_linhas.end()) {
        m_ordem.append({tabela, codigo});
        it = m_linhas.insert(k, QString());
    }
    // Stops the text from growing without bound on a file full of errors. The last addition may
    // pass 20000, which is why linhas cuts the result again.
    if (it->size() < 20000)
        *it += u'/' + QString::number(linha);
}

QString AchadosSIM::linhas(const QString& tabela, const QString& codigo) const
{
    return m_linhas.value(tabela + u'|' + codigo).left(20000);
}

// For type "AP", year "2007" and month "01" the name is AP200701.CPF. Year and month are joined as
// given, so a month needs its leading zero from the caller.
QString arquivoTesteSIM(const QString& pasta, const QString& tipo, const QString& ano, const QString& mes)
{
    return QDir(pasta).filePath(tipo + ano + mes + QStringLiteral(".CPF"));
}

LinhasArquivo lerArquivoSIM(const QString& caminho)
{
    // The last function turns the message it receives into textfile::Error, the same error type
    // that a failed read gives.
    return sys::refusingOnOutOfMemory(
        caminho,
        [&] {
            LinhasArquivo linhas;
            textfile::Reader r(caminho, kMaxBytesArquivoSIM);
            // Every line and its end in one character or more of the file: room for them all at once.
            linhas.reserve(r.size() + 1);
            for (textfile::Line l; r.next(l);)
                linhas.append(l.text);
            // Gives back the room reserved above that the lines did not need.
            linhas.squeeze();
            return linhas;
        },
        [](const QString& m) -> LinhasArquivo { throw textfile::Error(m); });
}

// tx and progresso are kept by reference and pointer, so both must outlive this object; env is
// copied. progresso may be null.
TesteSIM::TesteSIM(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, ProgressoSIM* progresso)
    : m_tx(tx), m_env(env), m_progresso(progresso)
{
}

void TesteSIM::progresso(const QString& rotulo, int atual, int total)
{
    if (!m_progresso)
        return;
    m_progresso->status(rotulo);
    m_progresso->posicao(atual, total);
}

// Returns false after the warning when the path is not an existing file, leaving linhas untouched;
// the caller then skips its step. A file that exists but cannot be read throws instead.
bool TesteSIM::abrir(const QString& tipo, const QString& pasta, const QString& ano, const QString& mes,
                     LinhasArquivo& linhas, const QString& mensagem)
{
    const QString caminho = arquivoTesteSIM(pasta, tipo, ano, mes);
    if (!QFileInfo(caminho).isFile()) {
        if (m_env.mensagens)
            m_env.mensagens->show(data::kAttentionTitle, mensagem, data::MessageSink::Icon::Warning);
        return false;
    }
    linhas = lerArquivoSIM(caminho);
    return true;
}

// m_cbos being set marks both sets as loaded, so the tables are read at most once per object, and
// not at all after usarReferencias. Codes are kept as text and must equal the characters of the
// line, leading zeros included.
void TesteSIM::carregarReferencias()
{
    if (m_cbos)
        return;
    m_cbos.emplace();
    {
        db::Query q(m_tx, QStringLiteral("SELECT ID_CBO FROM CBO"));
        q.execute();
        while (q.next())
            m_cbos->insert(q.value(0).toString());
    }
    db::Query q(m_tx, QStringLiteral("SELECT CODIGO FROM TCM_CE_TIPO_CARGO"));
    q.execute();
    while (q.next())
        m_cargos.insert(q.value(0).toString());
}

namespace integridade_detail {

// Checks the fields independently of each other, so one line can be recorded under several codes.
// The line's length must have been checked before, since a number piece cut short by the end of
// the line passes the N rule.
template <size_t N>
void aplicar(const Campo (&campos)[N], const QString& linha, qint64 numero, const QString& tabela,
             AchadosSIM& achados, const QSet<QString>& cbos, const QSet<QString>& cargos)
{
    for (const Campo& c : campos) {
        const QString p = pedaco(linha, c.ini, c.fim);
        bool ok = true;
        switch (c.regra) {
        case Regra::Igual: ok = p == QLatin1String(c.texto); break;
        case Regra::C: ok = verificacampo(c.largura, QStringLiteral("C"), p); break;
        case Regra::N: ok = verificacampo(c.largura, QStringLiteral("N"), p); break;
        case Regra::Codigo:
            // Both parts are needed: the lookup sees only the characters at valor, and the shape
            // check confirms that the closing quote follows them.
            ok = listas().value(QLatin1String(c.texto)).contains(linha.mid(c.valor - 1, c.largura))
                 && verificacampo(c.largura, QStringLiteral("C"), p);
            break;
        case Regra::Cbo:
            ok = cbos.contains(linha.mid(c.valor - 1, c.largura)) && verificacampo(c.largura, QStringLiteral("C"), p);
            break;
        case Regra::Cargo:
            ok = cargos.contains(linha.mid(c.valor - 1, c.largura)) && verificacampo(c.largura, QStringLiteral("C"), p);
            break;
        // The class depends on the type letter at position 19. Type R needs O or E at position
        // 242, type D an empty pair of quotes at 241 and 242. Another letter passes here, as field
        // 0004 already reports it.
        case Regra::ClasseIR: {
            const QString tipo = linha.mid(18, 1);
            if (tipo == QLatin1String("R"))
                ok = listas().value(QStringLiteral("CLASS")).contains(linha.mid(241, 1));
            else if (tipo == QLatin1String("D"))
                ok = linha.mid(240, 2) == QLatin1String("\"\"");
            break;
        }
        // Accepts O or E at position 106, or an empty pair of quotes at 105 and 106.
        case Regra::ClasseAF:
            ok = listas().value(QStringLiteral("CLASS")).contains(linha.mid(105, 1))
                 || linha.mid(104, 2) == QLatin1String("\"\"");
            break;
        }
        if (!ok)
            achados.registrar(tabela, QLatin1String(c.codigo), numero);
    }
}

} // namespace integridade_detail

// 636 is the end of field 0035. A shorter line is recorded once as 0036 and not checked further,
// since its fields would only add follow-on findings; characters past 636 are ignored.
void TesteSIM::verificarLinhaAP(const QString& linha, qint64 numero)
{
    if (linha.size() < 636) {
        achados.registrar(QStringLiteral("AP"), QStringLiteral("0036"), numero);
        return;
    }
    // Must come before m_cbos is dereferenced below. As it stands after the length check, a file
    // without a full-length line causes no query.
    carregarReferencias();
    aplicar(kAP, linha.left(636), numero, QStringLiteral("AP"), achados, *m_cbos, m_cargos);
}

void TesteSIM::verificarLinhaIR(const QString& linha, qint64 numero)
{
    const QString tipo = linha.mid(18, 1);
    // The length follows from the class field: 240 characters and then either a quoted letter, 243
    // in all, or two bare quotes, 242. R lines may be longer and are cut to 243 below. A line of
    // another type passes at any length, and its type is then recorded under 0004.
    if ((tipo == QLatin1String("R") && linha.size() < 243) || (tipo == QLatin1String("D") && linha.size() != 242)) {
        achados.registrar(QStringLiteral("IR"), QStringLiteral("0014"), numero);
        return;
    }
    aplicar(kIR, linha.left(243), numero, QStringLiteral("IR"), achados, {}, {});
}

void TesteSIM::verificarLinhaCR(const QString& linha, qint64 numero)
{
    // The length is exact, as the last field ends at 103.
    if (linha.size() != 103) {
        achados.registrar(QStringLiteral("CR"), QStringLiteral("0015"), numero);
        return;
    }
    aplicar(kCR, linha, numero, QStringLiteral("CR"), achados, {}, {});
}

void TesteSIM::verificarLinhaAF(const QString& linha, qint64 numero)
{
    // 107 is a line with a quoted class letter, 106 one whose class is an empty pair of quotes.
    if (linha.size() != 106 && linha.size() != 107) {
        achados.registrar(QStringLiteral("AF"), QStringLiteral("0016"), numero);
        return;
    }
    aplicar(kAF, linha, numero, QStringLiteral("AF"), achados, {}, {});
}

void TesteSIM::verificarLinhaFP(const QString& linha, qint64 numero)
{
    // The length is exact, as the last total ends at 98.
    if (linha.size() != 98) {
        achados.registrar(QStringLiteral("FP"), QStringLiteral("0013"), numero);
        return;
    }
    aplicar(kFP, linha, numero, QStringLiteral("FP"), achados, {}, {});
}

namespace integridade_detail {

template <class F>
void porLinha(const QStringList& linhas, const F& f)
{
    for (int i = 0; i < linhas.size(); ++i)
        f(linhas.at(i), qint64(i) + 1);
}

} // namespace integridade_detail

// Generates the steps that check one file on its own. tipo must be a string literal, because
// QStringLiteral is applied to it. Progress counts from 0, while the recorded line number starts
// at 1. With a missing file the step ends after the warning and records nothing; an empty file
// also passes without findings.
#define SIM_PASSO_ARQUIVO(funcao, tipo, verificar)                                                                   \
    void TesteSIM::funcao(const QString& pasta, const QString& ano, const QString& mes)                              \
    {                                                                                                                \
        const QString rotulo = QStringLiteral("Analizando Integridade do ") + QStringLiteral(tipo);                  \
        progresso(rotulo, 0, 0);                                                                                     \
        LinhasArquivo linhas;                                                                                        \
        if (!abrir(QStringLiteral(tipo), pasta, ano, mes, linhas,                                                    \
                   QStringLiteral("Não foi encontrado nenhum arquivo ") + QStringLiteral(tipo)                       \
                       + QStringLiteral(" referente a competência selecionada.")))                                   \
            return;                                                                                                  \
        const int ultima = int(linhas.size()) - 1;                                                                   \
        sys::ProgressPace ritmo(ultima);                                                                             \
        int i = 0;                                                                                                   \
        for (const QString& linha : linhas) {                                                                        \
            ritmo.step(i, [&](qint64 n) { progresso(rotulo, int(n), ultima); });                                     \
            verificar(linha, qint64(i) + 1);                                                                         \
            ++i;                                                                                                     \
        }                                                                                                            \
    }

SIM_PASSO_ARQUIVO(critica_integridade_ap, "AP", verificarLinhaAP)
SIM_PASSO_ARQUIVO(critica_integridade_ir, "IR", verificarLinhaIR)
SIM_PASSO_ARQUIVO(critica_integridade_cr, "CR", verificarLinhaCR)
SIM_PASSO_ARQUIVO(critica_integridade_af, "AF", verificarLinhaAF)
SIM_PASSO_ARQUIVO(critica_integridade_fp, "FP", verificarLinhaFP)

#undef SIM_PASSO_ARQUIVO

void TesteSIM::critica_relac_af_cr(const QString& pasta, const QString& ano, const QString& mes)
{
    // The second abrir runs only if the first succeeded, so a missing AF gives one warning and CR
    // is not looked for.
    LinhasArquivo af, cr;
    if (!abrir(QStringLiteral("AF"), pasta, ano, mes, af,
               faltaArquivo("Não é possível testar o Relacionamento entre AF e CR pois não foi", QStringLiteral("AF")))
        || !abrir(QStringLiteral("CR"), pasta, ano, mes, cr,
                  faltaArquivo("Não é possível testar Relacionamento entre AF e CR pois não foi", QStringLiteral("CR"))))
        return;
    const QString rotulo = QStringLiteral("Analizando Relacionamento entre Arquivo AF e CR");
    // With the CR keys in a set, each AF line costs one lookup instead of a pass over CR. Repeated
    // CR keys collapse, and a CR line without an AF line is not reported.
    QSet<QString> chaves;
    for (const QString& l : cr)
        chaves.insert(chaveItemCR(l));
    const int ultima = int(af.size()) - 1;
    sys::ProgressPace ritmo(ultima);
    for (int i = 0; i < af.size(); ++i) {
        ritmo.step(i, [&](qint64 n) { progresso(rotulo, int(n), ultima); });
        // No length is checked here, so a line already recorded as 0016 is still looked up and may
        // get 0017 too.
        if (!chaves.contains(chaveItemAF(af.at(i))))
            achados.registrar(QStringLiteral("AF"), QStringLiteral("0017"), qint64(i) + 1);
    }
}

void TesteSIM::critica_relac_af_fp(const QString& pasta, const QString& ano, const QString& mes)
{
    LinhasArquivo af, fp;
    if (!abrir(QStringLiteral("AF"), pasta, ano, mes, af,
               faltaArquivo("Não é possível testar o Relacionamento entre AF e FP pois não foi", QStringLiteral("AF")))
        || !abrir(QStringLiteral("FP"), pasta, ano, mes, fp,
                  faltaArquivo("Não é possível testar Relacionamento entre AF e FP pois não foi", QStringLiteral("FP"))))
        return;
    const QString rotulo = QStringLiteral("Analizando Relacionamento entre Arquivo AF e FP");
    // Same scheme as critica_relac_af_cr, with the payroll key: many AF lines may share one FP
    // line, and only AF lines without any are recorded.
    QSet<QString> chaves;
    for (const QString& l : fp)
        chaves.insert(chaveFolha(l));
    const int ultima = int(af.size()) - 1;
    sys::ProgressPace ritmo(ultima);
    for (int i = 0; i < af.size(); ++i) {
        ritmo.step(i, [&](qint64 n) { progresso(rotulo, int(n), ultima); });
        if (!chaves.contains(chaveFolha(af.at(i))))
            achados.registrar(QStringLiteral("AF"), QStringLiteral("0018"), qint64(i) + 1);
    }
}

void TesteSIM::critica_valores_af_fp(const QString& pasta, const QString& ano, const QString& mes)
{
    const char* texto = "Não é possível Analisar os valores dos arquivos AF e FP pois não foi";
    LinhasArquivo af, fp;
    if (!abrir(QStringLiteral("AF"), pasta, ano, mes, af, faltaArquivo(texto, QStringLiteral("AF")))
        || !abrir(QStringLiteral("FP"), pasta, ano, mes, fp, faltaArquivo(texto, QStringLiteral("FP"))))
        return;
    const QString rotulo = QStringLiteral("Analizando Valores dos Arquivos AF e FP");
    // The AF lines of each payroll, summed by class the first time an FP line asks for them.
    QHash<QString, QList<int>> porFolha;
    // Keeps line indexes rather than values, so an AF amount is read only when an FP line has its
    // key. An unreadable amount in a payroll without an FP line does not stop the run here.
    for (int i = 0; i < af.size(); ++i)
        porFolha[chaveFolha(af.at(i))] << i;
    struct Somas
    {
        qint64 orc = 0, dsp = 0, ext = 0;
    };
    QHash<QString, Somas> somas;
    const int ultima = int(fp.size()) - 1;
    sys::ProgressPace ritmo(ultima);
    for (int i = 0; i < fp.size(); ++i) {
        ritmo.step(i, [&](qint64 n) { progresso(rotulo, int(n), ultima); });
        const QString& l = fp.at(i);
        // Each of the three pieces leaves out the comma after it. An unreadable one throws
        // ErroConversaoSIM through to executar, and the remaining FP lines go unchecked.
        const qint64 vlOrc = arredondarDezMilesimos(lerValor(pedaco(l, 58, 70)));
        const qint64 vlDsp = arredondarDezMilesimos(lerValor(pedaco(l, 72, 84)));
        const qint64 vlExt = arredondarDezMilesimos(lerValor(pedaco(l, 86, 98)));
        const QString k = chaveFolha(l);
        auto it = somas.constFind(k);
        if (it == somas.constEnd()) {
            // The sums stay in the fine units of lerValor and are rounded once at the end. Two
            // amounts of 0,00005 add up to 0,0001, which gives 1; rounded one by one, each would
            // be a tie going to 0.
            __int128 o = 0, e = 0, d = 0;
            for (int a : porFolha.value(k)) {
                const QString& linhaAf = af.at(a);
                const __int128 v = lerValor(pedaco(linhaAf, 91, 103));
                // Index 105 is position 106. With an empty class it holds the closing quote, so
                // such a line falls to the last branch and counts in d.
                const QString classe = linhaAf.mid(105, 1);
                if (classe == QLatin1String("O"))
                    o += v;
                else if (classe == QLatin1String("E"))
                    e += v;
                else
                    d += v;
            }
            // The values follow the member order of Somas: orc, dsp, ext. A payroll without AF
            // lines gets zeros, so any FP total other than zero is recorded below.
            it = somas.insert(k, Somas{arredondarDezMilesimos(o), arredondarDezMilesimos(d), arredondarDezMilesimos(e)});
        }
        if (it->orc != vlOrc)
            achados.registrar(QStringLiteral("FP"), QStringLiteral("0014"), qint64(i) + 1);
        if (it->dsp != vlDsp)
            achados.registrar(QStringLiteral("FP"), QStringLiteral("0015"), qint64(i) + 1);
        if (it->ext != vlExt)
            achados.registrar(QStringLiteral("FP"), QStringLiteral("0016"), qint64(i) + 1);
    }
}

// Only an unreadable value is caught here. Another error, such as a file that cannot be read,
// leaves before the table is touched, so the stored findings remain.
ResultadoTesteSIM TesteSIM::executar(const QString& pasta, const QString& ano, const QString& mes)
{
    achados = AchadosSIM();
    ResultadoTesteSIM r;
    try {
        critica_integridade_ap(pasta, ano, mes);
        critica_integridade_ir(pasta, ano, mes);
        critica_integridade_cr(pasta, ano, mes);
        critica_integridade_af(pasta, ano, mes);
        critica_integridade_fp(pasta, ano, mes);
        critica_relac_af_cr(pasta, ano, mes);
        critica_relac_af_fp(pasta, ano, mes);
        critica_valores_af_fp(pasta, ano, mes);
    } catch (const ErroConversaoSIM&) {
        r.parado = true;
    }
    // The findings replace the last run's in one step; a run stopped by a value keeps what it
    // found until then, and one that found nothing then leaves the last run's findings.
    if (!r.parado || !achados.vazio()) {
        // Reached also by a complete run without findings, which leaves the table empty. The
        // transaction is the caller's, so other work pending in it is committed along with the
        // findings.
        m_tx.execute(QStringLiteral("DELETE FROM ERROS_SIM_ITENS"));
        db::Query ins(m_tx, QStringLiteral("INSERT INTO ERROS_SIM_ITENS (TABELA, COD_ERRO, LINHAS) VALUES (:T, :C, :L)"));
        for (const auto& [tabela, codigo] : achados.pares()) {
            ins.bind(QStringLiteral("T"), tabela).bind(QStringLiteral("C"), codigo);
            ins.bind(QStringLiteral("L"), achados.linhas(tabela, codigo));
            ins.executeUpdate();
        }
        m_tx.commitRetaining();
    }
    r.achados = !achados.vazio();
    // Shown after the findings have been dealt with, so they are already committed when the
    // warning appears.
    if (r.parado && m_env.mensagens)
        m_env.mensagens->show(data::kAttentionTitle, kMsgConversaoSIM, data::MessageSink::Icon::Warning);
    return r;
}

} // namespace sim

/*
 * Streams rows from a dataset or a query cursor into a ";"-separated text file, one row at a time.
 * The two source builders settle each column's kind first and return a closure that fetches the
 * next row; gerar calls that closure, has Gerador turn the values into the bytes of a line, and
 * writes them. The layout chosen by the public entry point decides the quoting, the title lines
 * and how amounts are cleaned. A value that cannot be written, or a failed write, travels as an
 * exception to gerar, which removes the partial file. The closures keep references to the dataset
 * or query, so these must outlive the export.
 */
#include "data/reports/UMalaDireta.h"

#include "data/FuncaoGeral.h"
#include "data/UExtenso.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"
#include "platform/office/SpreadsheetText.h"
#include "platform/report/Format.h"
#include "platform/system/Cp1252.h"
#include "platform/system/PrivateFile.h"

#include <QFile>

#include <ibase.h>

namespace UMalaDireta {

namespace {

// A value that cannot be written; names its row and column.
struct ValorRecusado
{
    // The type does not derive from std::exception, so gerar needs a catch clause of its own for
    // it; with the std::exception handler alone the partial file would stay on disk.
    QString mensagem;
};

// Geral quotes each cell; Siope leaves amounts and texts bare and quotes dates and amounts in
// words.
enum class Layout { Geral, Siope };

// Serves the text columns and the month of the Siope title. The alternatives are tried one by one,
// and a value that holds none of them gives the empty text.
QString textoDe(const report::Value& v)
{
    if (const auto* t = std::get_if<QString>(&v))
        return *t;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return report::formatNumber(*c, QString());
    if (const auto* d = std::get_if<double>(&v))
        return report::formatNumber(*d, QString());
    if (const auto* dt = std::get_if<QDate>(&v))
        return report::formatDate(*dt, QStringLiteral("dd/mm/yyyy"));
    if (const auto* ts = std::get_if<QDateTime>(&v))
        return report::formatDateTime(*ts, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    if (const auto* b = std::get_if<QByteArray>(&v))
        return QString::fromUtf8(*b);
    return {};
}

// The amount of a value, when it has one (an empty text has none).
std::optional<sys::Currency> valorDe(const report::Value& v, bool& ehDouble, double& comoDouble)
{
    // The raw double is handed back beside the Currency so that the caller can apply the number
    // pattern to the unrounded figure. comoDouble is written only when ehDouble becomes true.
    ehDouble = false;
    if (const auto* c = std::get_if<sys::Currency>(&v))
        return *c;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return sys::Currency::fromUnits(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        ehDouble = true;
        comoDouble = *d;
        return sys::Currency::fromDoubleHalfEven(*d);
    }
    if (const auto* t = std::get_if<QString>(&v)) {
        if (t->trimmed().isEmpty())
            return std::nullopt;
        // Blanks around the number are accepted. A text that does not parse raises an error, which
        // makes gerar abandon the whole file rather than write an empty amount.
        if (auto c = sys::Currency::parse(t->trimmed()))
            return c;
        throw std::runtime_error("valor que não é um número: " + t->toStdString());
    }
    return std::nullopt;
}

// A date with its time of day (midnight for a plain date). Kept apart rather than as a
// local QDateTime: building one per value reads the time zone for every date written.
struct Quando
{
    QDate data;
    QTime hora{0, 0};
    // For the patterns that print the time; UTC so that no zone moves the figures.
    QDateTime comoDataHora() const { return QDateTime(data, hora, Qt::UTC); }
};

// The date of a value; nothing for a null, empty or zero date (30/12/1899 and before).
std::optional<Quando> dataDe(const report::Value& v)
{
    Quando q;
    if (const auto* d = std::get_if<QDate>(&v)) {
        q.data = *d;
    } else if (const auto* ts = std::get_if<QDateTime>(&v)) {
        // An invalid timestamp counts as no date, while an unreadable text further down is an
        // error.
        if (!ts->isValid())
            return std::nullopt;
        q.data = ts->date();
        q.hora = ts->time();
    } else if (const auto* t = std::get_if<QString>(&v)) {
        if (t->trimmed().isEmpty())
            return std::nullopt;
        // Text dates are read in this one form, day first: 05/03/2024 is the 5th of March. The
        // time stays at midnight.
        q.data = QDate::fromString(t->trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!q.data.isValid())
            throw std::runtime_error("data inválida: " + t->toStdString());
    }
    // Also catches a value of another type, such as a number, which leaves q.data invalid. The
    // first date that is written is 31/12/1899.
    if (!q.data.isValid() || q.data <= QDate(1899, 12, 30))
        return std::nullopt;
    return q;
}

// "DD/MM/YYYY", the pattern most exports use, without parsing a pattern per value.
QString diaMesAno(const QDate& d)
{
    QChar buf[10];
    auto dois = [&](int pos, int v) {
        buf[pos] = QChar(u'0' + v / 10);
        buf[pos + 1] = QChar(u'0' + v % 10);
    };
    dois(0, d.day());
    buf[2] = u'/';
    dois(3, d.month());
    buf[5] = u'/';
    const int y = d.year();
    dois(6, (y / 100) % 100);
    dois(8, y % 100);
    return QString(buf, 10);
}

QString dataFormatada(const Quando& q, const QString& formato)
{
    // Outside this range diaMesAno would drop digits (12345 would come out as 2345), so such years
    // go through the general formatter.
    const bool quatroDigitos = q.data.year() >= 1000 && q.data.year() <= 9999;
    if (formato == u"DD/MM/YYYY" && quatroDigitos)
        return diaMesAno(q.data);
    // With no pattern the time appears only when it is not midnight: 05/03/2024 at 14:30 gives
    // "05/03/2024 14:30:00", and at 00:00 just "05/03/2024".
    if (formato.isEmpty()) {
        QString s = quatroDigitos ? diaMesAno(q.data) : report::formatDate(q.data, QStringLiteral("dd/mm/yyyy"));
        if (q.hora != QTime(0, 0))
            s += u' ' + report::formatDateTime(q.comoDataHora(), QStringLiteral("hh:nn:ss"));
        return s;
    }
    // The patterns callers pass name day, month and year in upper case.
    return report::formatDateTime(q.comoDataHora(), formato.toLower());
}

// Appends a text in Windows-1252 (a quote doubled when `dobrarAspas`); false,
// with nothing sure appended, when a character has no Windows-1252 form.
bool acrescentar(QByteArray& out, const QString& texto, bool dobrarAspas)
{
    const qsizetype n = texto.size();
    const QChar* s = texto.constData();
    // The leading run of plain ASCII (most texts whole) is copied at once.
    qsizetype ascii = 0;
    // The run also stops at the first quote when quotes are doubled, because the block copy below
    // writes exactly one byte per character. For a"b only the a is copied here, and the loop after
    // it writes the two quotes and the b.
    while (ascii < n && s[ascii].unicode() < 0x80 && !(dobrarAspas && s[ascii] == u'"'))
        ++ascii;
    if (ascii > 0) {
        // The buffer grows once and is filled in place; out.data() is taken after the resize,
        // since resizing may move the bytes.
        const qsizetype base = out.size();
        out.resize(base + ascii);
        char* d = out.data() + base;
        for (qsizetype i = 0; i < ascii; ++i)
            d[i] = char(s[i].unicode());
    }
    for (qsizetype i = ascii; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u < 0x80) {
            out.append(char(u));
            if (u == u'"' && dobrarAspas)
                out.append('"');
            continue;
        }
        const auto b = sys::toCp1252Exact(QString(s[i]));
        // Part of the text may already be in out at this point. The callers throw on false, so the
        // unfinished line is dropped with its buffer.
        if (!b)
            return false;
        out.append(*b);
    }
    return true;
}

// Builds one line at a time as bytes and keeps no state between lines, so the same object serves
// the header and all the rows. The options are held by reference and must outlive it.
class Gerador
{
public:
    // The flags settle once what would otherwise be tested for each cell. "AMBOS" and "EXTENSO"
    // are matched exactly; any other formatoData is handled as a date pattern. Words for amounts
    // need both vlrExtenso and caixaExtenso.
    Gerador(const OpcoesCSV& o, Layout layout)
        : m_o(o), m_layout(layout), m_extenso(o.vlrExtenso && o.caixaExtenso), m_ambos(o.formatoData == u"AMBOS"),
          m_porExtenso(o.formatoData == u"EXTENSO"),
          m_formulas(o.protegerFormulas && layout == Layout::Geral)
    {
    }

    // The rule for the extra _EXTENSO columns must stay the same as in linha, or the names and the
    // values go out of step. With words on, a text NOME and an amount SALARIO give
    // "NOME";"SALARIO";"SALARIO_EXTENSO". A name that cannot be encoded is reported as row 0.
    QByteArray cabecalho(const std::vector<ColunaCSV>& colunas) const
    {
        Linha l{QByteArray(), 0, QString()};
        for (const auto& c : colunas) {
            if (!c.visivel)
                continue;
            const QString nome = m_o.maiusculasAscii ? maiusculasAscii(c.nome) : c.nome.toUpper();
            l.coluna = nome;
            aspas(l, texto(nome));
            if ((c.tipo == TipoColunaCSV::Valor && m_extenso) || (c.tipo == TipoColunaCSV::Data && m_ambos))
                aspas(l, nome + QStringLiteral("_EXTENSO"));
        }
        // Each cell ends with its own ";", so the last one is cut here. With no visible column the
        // buffer is empty and chop does nothing.
        l.bytes.chop(1);
        return l.bytes;
    }

    QByteArray linha(const std::vector<ColunaCSV>& colunas, const std::vector<report::Value>& valores, int numero) const
    {
        Linha l{QByteArray(), numero, QString()};
        l.bytes.reserve(1024);
        const report::Value vazio;
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            const ColunaCSV& c = colunas[i];
            if (!c.visivel)
                continue;
            // valores runs parallel to colunas with the hidden columns included, so i indexes
            // both. A row shorter than the column list is filled up with empty values, which keeps
            // the number of cells constant.
            const report::Value& v = i < valores.size() ? valores[i] : vazio;
            // Set before anything of the column is written, so that a refusal names the right one.
            l.coluna = c.nome;
            switch (c.tipo) {
            case TipoColunaCSV::Valor: {
                bool ehDouble = false;
                double d = 0;
                const auto valor = valorDe(v, ehDouble, d);
                if (!valor) {
                    // An absent amount still takes its place, and a second one when words are on;
                    // otherwise the following cells would shift to the left.
                    l.bytes.append(m_layout == Layout::Geral ? "\"\";" : ";");
                    if (m_extenso)
                        l.bytes.append(m_layout == Layout::Geral ? "\"\";" : ";");
                    break;
                }
                // A double is formatted from its own value, while the words further down use the
                // Currency rounded half to even from it.
                QString texto = ehDouble ? report::formatNumber(d, m_o.formatoMoeda)
                                         : report::formatNumber(*valor, m_o.formatoMoeda);
                // With the option set, commas become points and nothing is removed, in either
                // layout. Without it Siope drops the points, so a formatted 1.234,50 goes out as
                // 1234,50, and the general layout keeps the text as formatted.
                if (m_o.virgulaPorPonto)
                    texto.replace(u',', u'.');
                else if (m_layout == Layout::Siope)
                    texto.remove(u'.');
                if (m_layout == Layout::Geral) {
                    aspas(l, texto);
                    if (m_extenso)
                        aspas(l, FuncaoGeral::valorPorExtenso(*valor));
                } else {
                    cru(l, texto);
                    if (m_extenso)
                        aspas(l, UExtenso::Extenso(*valor));
                }
                break;
            }
            case TipoColunaCSV::Data: {
                const auto data = dataDe(v);
                if (!data) {
                    // Empty dates are quoted in both layouts. Only "AMBOS" has a second cell to
                    // fill; "EXTENSO" puts the words in the single one.
                    l.bytes.append("\"\";");
                    if (m_ambos)
                        l.bytes.append("\"\";");
                } else if (m_ambos) {
                    aspas(l, dataFormatada(*data, QStringLiteral("DD/MM/YYYY")));
                    // The words are made from the date alone, so a time of day is left out here,
                    // as it is with "EXTENSO".
                    aspas(l, FuncaoGeral::dataextenso(data->data));
                } else if (m_porExtenso) {
                    aspas(l, FuncaoGeral::dataextenso(data->data));
                } else {
                    aspas(l, dataFormatada(*data, m_o.formatoData));
                }
                break;
            }
            case TipoColunaCSV::Texto: {
                const QString texto = textoDe(v).trimmed();
                if (m_layout == Layout::Geral) {
                    aspas(l, this->texto(texto));
                } else {
                    // Cells of this layout have no quotes around them, so one of these characters
                    // inside a value would split the cell or the row. The text was trimmed before,
                    // so a line break at either end does not cause a refusal.
                    if (texto.contains(u';') || texto.contains(u'\r') || texto.contains(u'\n'))
                        throw ValorRecusado{QStringLiteral("Linha %1, coluna %2: o texto contém \";\" ou quebra de "
                                                           "linha, que este leiaute não permite.")
                                                .arg(numero)
                                                .arg(c.nome.toUpper())};
                    cru(l, texto);
                }
                break;
            }
            }
        }
        l.bytes.chop(1);
        return l.bytes;
    }

private:
    // The line being built, with the row number and the current column carried along so that
    // recusar can say where a character failed.
    struct Linha
    {
        QByteArray bytes;
        int numero;
        QString coluna;
    };

    static void recusar(const Linha& l)
    {
        throw ValorRecusado{QStringLiteral("Linha %1, coluna %2: caractere sem representação em Windows-1252.")
                                .arg(l.numero)
                                .arg(l.coluna.toUpper())};
    }
    // A text cell: neutralised when a spreadsheet would run it as a formula (not in files whose
    // layout a peer defines). Amounts never come here: they stay numbers.
    QString texto(const QString& t) const { return m_formulas ? office::spreadsheetText(t) : t; }
    // The value between quotes (a quote inside doubled), then ";".
    static void aspas(Linha& l, const QString& texto)
    {
        l.bytes.append('"');
        if (!acrescentar(l.bytes, texto, true))
            recusar(l);
        l.bytes.append("\";");
    }
    // The value as it is, then ";".
    static void cru(Linha& l, const QString& texto)
    {
        if (!acrescentar(l.bytes, texto, false))
            recusar(l);
        l.bytes.append(';');
    }

    const OpcoesCSV& m_o;
    Layout m_layout;
    bool m_extenso;
    bool m_ambos;
    bool m_porExtenso;
    bool m_formulas;
};

const QString kTituloSiope = QStringLiteral("T;Dados Gerais \\ Remuneração dos Profissionais de Educação");

// The body shared by both layouts. Returns the number of data rows, without header or title lines;
// an export that fails leaves by ErroCSV.
int gerar(const QString& path, const OpcoesCSV& opcoes, LinhasCSV& linhas, MessageSink& sink,
          const ProgressoCSV& progresso, Layout layout)
{
    QFile arquivo(path);
    // Names, addresses and pay of persons: the file is its owner's alone, whatever the umask.
    if (!sys::openPrivate(arquivo)) {
        const QString msg = QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(path, arquivo.errorString());
        if (opcoes.mensagem)
            sink.show(data::kAttentionTitle, msg, MessageSink::Icon::Error);
        // Raised before the try block, so the clean-up further down does not run for a file that
        // could not be opened.
        throw ErroCSV(msg);
    }
    const Gerador gerador(opcoes, layout);
    int escritas = 0;
    QString detalhe;
    bool falhou = false;
    // Takes its own copy because it adds the line end. A write that accepts fewer bytes than asked
    // counts as a failure.
    auto grava = [&](QByteArray linha) {
        linha.append("\r\n");
        if (arquivo.write(linha) != linha.size())
            throw std::runtime_error(arquivo.errorString().toStdString());
    };
    try {
        std::vector<report::Value> valores;
        if (layout == Layout::Geral) {
            if (opcoes.titulo)
                grava(gerador.cabecalho(linhas.colunas));
        }
        QString mesAnterior;
        bool primeira = true;
        auto tituloMes = [&](const QString& mes) {
            grava(sys::toCp1252(kTituloSiope + QStringLiteral(" \\ ") + mes + QStringLiteral(" - ") +
                                FuncaoGeral::mes_extenso(mes)));
        };
        // valores is reused from row to row. A source without a reader is treated as having no
        // rows.
        while (linhas.proxima && linhas.proxima(valores)) {
            if (layout == Layout::Siope && opcoes.titulo) {
                // Index 2 counts hidden columns too. Titles follow changes between neighbouring
                // rows, so the rows should come grouped by month: 01, 01, 02 gives the general
                // title and two month titles, but 01, 02, 01 gives three month titles.
                const QString mes = valores.size() > 2 ? textoDe(valores[2]).trimmed() : QString();
                if (primeira) {
                    grava(sys::toCp1252(kTituloSiope));
                    tituloMes(mes);
                } else if (mes != mesAnterior) {
                    tituloMes(mes);
                }
                mesAnterior = mes;
            }
            primeira = false;
            // Row numbers in messages start at 1 and count data rows, not lines of the file.
            grava(gerador.linha(linhas.colunas, valores, escritas + 1));
            ++escritas;
            // The maximum never falls below the position: with a total of 0 the calls are (1, 1),
            // (2, 2), and with 10 they are (1, 10), (2, 10). A std::exception thrown by progresso
            // ends the export as a write error does.
            if (progresso)
                progresso(escritas, std::max(linhas.total, escritas));
        }
        // Only the Siope layout with titles fails on an empty source, as its month comes from the
        // first row. In the other cases an export without rows succeeds and returns 0.
        if (layout == Layout::Siope && opcoes.titulo && primeira)
            throw std::runtime_error("não há linhas: falta o mês do título");
        // QFile buffers what is written, so a full disk may show only at the flush. Success must
        // not be reported before this check.
        if (!arquivo.flush())
            throw std::runtime_error(arquivo.errorString().toStdString());
        arquivo.close();
        if (arquivo.error() != QFileDevice::NoError)
            throw std::runtime_error(arquivo.errorString().toStdString());
    } catch (const ValorRecusado& e) {
        falhou = true;
        detalhe = e.mensagem;
    } catch (const std::exception& e) {
        falhou = true;
        detalhe = QString::fromStdString(e.what());
    }
    if (falhou) {
        arquivo.close();
        arquivo.remove();
        QString msg = QStringLiteral("Erro na geração do Arquivo");
        if (!detalhe.isEmpty())
            msg += u'\r' + detalhe;
        if (opcoes.mensagem)
            sink.show(data::kAttentionTitle, msg, MessageSink::Icon::Error);
        throw ErroCSV(msg);
    }
    // opcoes.mensagem governs the error messages only; the success message is shown whatever its
    // value.
    sink.show(data::kAppTitle, QStringLiteral("Operação Completada com sucesso."), MessageSink::Icon::Information);
    return escritas;
}

} // namespace

// Moves the dataset to its first record at once, not when the first row is read. The kinds found
// here are copied into the closure, so that it does not depend on the returned object staying
// where it is.
LinhasCSV linhasDoDataset(ds::Dataset& dataset)
{
    LinhasCSV l;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const ds::Field& f = dataset.field(i);
        ColunaCSV c;
        c.nome = f.displayLabel();
        c.visivel = f.isVisible();
        switch (f.kind()) {
        case ds::FieldKind::Numeric:
        case ds::FieldKind::Float:
            c.tipo = TipoColunaCSV::Valor;
            break;
        case ds::FieldKind::Date:
        case ds::FieldKind::Timestamp:
            c.tipo = TipoColunaCSV::Data;
            break;
        // Any kind not listed above is written as text, without the money pattern.
        default:
            c.tipo = TipoColunaCSV::Texto;
            break;
        }
        l.colunas.push_back(c);
    }
    l.total = dataset.recordCount();
    dataset.first();
    l.proxima = [&dataset, colunas = l.colunas](std::vector<report::Value>& linha) {
        // Checked on each call, so a dataset closed halfway ends the export as if its rows had run
        // out.
        if (!dataset.isActive() || dataset.eof() || dataset.isEmpty())
            return false;
        linha.clear();
        for (int i = 0; i < dataset.fieldCount(); ++i) {
            const ds::Field& f = dataset.field(i);
            // A null adds an empty value instead of being skipped, because the row has to keep one
            // entry for each field, hidden ones too.
            if (f.isNull())
                linha.emplace_back();
            else if (colunas[std::size_t(i)].tipo == TipoColunaCSV::Texto)
                linha.emplace_back(f.asString());
            else
                linha.push_back(data::valorRelatorio(f.value()));
        }
        // The dataset moves on before the row is written, so during the write, and in progresso,
        // its current record is already the next one.
        dataset.next();
        return true;
    };
    return l;
}

// The query must have been executed and not yet read: its rows are consumed as the file is
// written, and a second pass would need another execution.
LinhasCSV linhasDaConsulta(db::Query& consulta, int esperadas)
{
    LinhasCSV l;
    const QStringList nomes = data::colunasRelatorio(consulta);
    const auto& colunas = consulta.columns();
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        ColunaCSV c;
        c.nome = nomes.at(qsizetype(i));
        // In Firebird type codes the lowest bit marks a nullable column. Clearing it lets one case
        // serve both forms, such as 496 and 497 for SQL_LONG.
        switch (colunas[i].type & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Firebird stores NUMERIC and DECIMAL as integers with a negative scale. A
            // NUMERIC(15,2) has scale -2 and is an amount; a plain INTEGER has scale 0 and stays
            // text, so codes do not get the money pattern.
            c.tipo = colunas[i].scale < 0 ? TipoColunaCSV::Valor : TipoColunaCSV::Texto;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.tipo = TipoColunaCSV::Valor;
            break;
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP:
            c.tipo = TipoColunaCSV::Data;
            break;
        default:
            c.tipo = TipoColunaCSV::Texto;
            break;
        }
        l.colunas.push_back(c);
    }
    l.total = esperadas;
    l.proxima = [&consulta](std::vector<report::Value>& linha) {
        if (!consulta.next())
            return false;
        linha = data::linhaRelatorio(consulta);
        return true;
    };
    return l;
}

QString maiusculasAscii(QString texto)
{
    // The distance between the cases is 32, so a (97) becomes A (65). Accented letters lie outside
    // the range tested: "ação" becomes "AçãO".
    for (QChar& c : texto)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return texto;
}

int GeraCSV(const QString& path, const OpcoesCSV& opcoes, LinhasCSV& linhas, MessageSink& sink,
            const ProgressoCSV& progresso)
{
    return gerar(path, opcoes, linhas, sink, progresso, Layout::Geral);
}

int GeraCSV2(const QString& path, const OpcoesCSV& opcoes, LinhasCSV& linhas, MessageSink& sink,
             const ProgressoCSV& progresso)
{
    return gerar(path, opcoes, linhas, sink, progresso, Layout::Siope);
}

} // namespace UMalaDireta

/*
 * Gives the generators their common tools: reading query rows by column name, building SQL pieces
 * and item codes, turning texts into dates, and writing result files. Selecao runs its query on
 * construction and is then stepped with next. ArquivoSIM takes lines through escrever and needs
 * concluir at the end; both it and gravarOuRemover delete an older file when there is nothing to
 * write. Bad input is refused by exceptions rather than replaced by a default.
 */
#include "sim/LeituraGeradores.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/MessageSink.h"
#include "platform/textfile/Record.h"
#include "sim/RegistrosSIM.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace sim::geradores {

Selecao::Selecao(const ContextoGeracao& ctx, const QString& sql, const FuncaoGeral::SqlParams& params)
    : Selecao(ctx.tx, ctx.env, sql, params)
{
}

Selecao::Selecao(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& sql,
                 const FuncaoGeral::SqlParams& params)
    : m_q(FuncaoGeral::CriaQryTemp(tx))
{
    FuncaoGeral::SelectSQL(*m_q, sql, params, false, env);
}

bool Selecao::next() { return m_q->next(); }

// Looks the column up once and keeps its index by name, so reading many rows does not repeat the
// search. An unknown name throws instead of passing for a null value; s, d, i and nulo all go
// through here.
db::Value Selecao::valor(const QString& coluna) const
{
    auto it = m_indices.constFind(coluna);
    if (it == m_indices.cend()) {
        const int i = m_q->query().columnIndex(coluna);
        if (i < 0)
            throw std::invalid_argument("unknown column " + coluna.toStdString());
        it = m_indices.insert(coluna, i);
    }
    return m_q->value(*it);
}

QString Selecao::s(const QString& coluna) const { return valor(coluna).toString(); }
QDate Selecao::d(const QString& coluna) const { return valor(coluna).toDate(); }
qint64 Selecao::i(const QString& coluna) const { return valor(coluna).toInt(); }
bool Selecao::nulo(const QString& coluna) const { return valor(coluna).isNull(); }

// The window count puts the total on each row, so the first row already tells it without a second
// query. With no rows there is no total to read.
QString comTotal(const QString& selecao)
{
    return QStringLiteral("SELECT X.*, COUNT(*) OVER () AS TOTAL_LINHAS FROM (") + selecao + QStringLiteral(") X");
}

// For two entries the result is "col IN (:VINC0,:VINC1)", with both values added to params. An
// empty list gives a condition that is false for all rows, as "IN ()" is not valid SQL. The names
// restart at VINC0, so use it once per statement.
QString condicaoVinculos(const QString& coluna, const QList<qint64>& vinculos, FuncaoGeral::SqlParams& params)
{
    if (vinculos.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList nomes;
    for (int i = 0; i < vinculos.size(); ++i) {
        const QString nome = QStringLiteral("VINC%1").arg(i);
        nomes << QLatin1Char(':') + nome;
        params.emplace_back(nome, vinculos.at(i));
    }
    return coluna + QStringLiteral(" IN (") + nomes.join(QLatin1Char(',')) + QLatin1Char(')');
}

// An empty or zero cdTcm pads to "000" and gives way to cdProvento: with 45 and prefeitura set,
// the result is "1045".
QString codigoItem(bool prefeitura, const QString& cdTcm, qint64 cdProvento)
{
    QString codigo = FuncaoGeral::PadleftChar(cdTcm.trimmed(), u'0', 3);
    if (codigo == u"000")
        codigo = FuncaoGeral::PadleftChar(QString::number(cdProvento), u'0', 3);
    return (prefeitura ? QStringLiteral("1") : QStringLiteral("2")) + codigo;
}

// Text that is no number converts to 0, which makes the date invalid and ends in the exception.
QDate inicioMes(const ParametrosGeracao& p)
{
    const QDate d(p.ano.toInt(), p.mes.toInt(), 1);
    if (!d.isValid())
        throw std::invalid_argument("competência inválida: " + (p.ano + p.mes).toStdString());
    return d;
}

// For February 2008 this gives the 29th; an invalid month has already thrown in inicioMes.
QDate fimMes(const ParametrosGeracao& p)
{
    const QDate d = inicioMes(p);
    return QDate(d.year(), d.month(), d.daysInMonth());
}

QDate dataImportada(const ContextoGeracao& ctx, const QString& texto, const QString& onde)
{
    static const QRegularExpression oitoDigitos(QStringLiteral("^\\d{8}$"));
    QDate d;
    if (oitoDigitos.match(texto).hasMatch())
        d = QDate(texto.left(4).toInt(), texto.mid(4, 2).toInt(), texto.mid(6, 2).toInt());
    // Also catches eight digits that form no real date, such as 20070230.
    if (!d.isValid()) {
        const QString msg = QStringLiteral("Data inválida \"%1\" em %2: a data deve ter oito dígitos (AAAAMMDD). "
                                           "A geração foi interrompida.")
                                .arg(texto, onde);
        if (ctx.env.mensagens)
            ctx.env.mensagens->show(data::kAttentionTitle, msg, data::MessageSink::Icon::Warning);
        // Thrown even without a message sink; its type tells callers that the message was dealt
        // with here.
        throw data::MessageShownError(msg);
    }
    return d;
}

void gravarOuRemover(const QStringList& linhas, const QString& caminho)
{
    if (!linhas.isEmpty()) {
        GeraArquivoSIM(linhas, caminho);
        return;
    }
    // Removes the file of an earlier run, which would otherwise pass for the current result.
    if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
        throw textfile::Error(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(caminho));
}

ArquivoSIM::ArquivoSIM(QString caminho) : m_caminho(std::move(caminho)) {}
ArquivoSIM::~ArquivoSIM() = default;

// Opens the output on the first line only. m_writer points to what m_saida opened, so m_saida must
// stay alive while lines are written.
void ArquivoSIM::escrever(const QString& linha)
{
    if (!m_writer) {
        m_saida = std::make_unique<textfile::Output>();
        m_writer = &m_saida->open(m_caminho);
    }
    m_writer->write(linha);
    ++m_linhas;
}

// m_saida is unset exactly when no line was written; then no file may remain.
void ArquivoSIM::concluir()
{
    if (m_saida) {
        m_saida->commit();
        return;
    }
    gravarOuRemover({}, m_caminho);
}

// de must begin with the FROM clause. Without a progress display the query is spared, so 0 does
// not prove that there are no rows.
int contarLinhas(const ContextoGeracao& ctx, const QString& de, const FuncaoGeral::SqlParams& params)
{
    if (!ctx.progresso)
        return 0;
    Selecao s(ctx, QStringLiteral("SELECT COUNT(*) AS N ") + de, params);
    return s.next() ? int(s.i(QStringLiteral("N"))) : 0;
}

void progresso(ProgressoSIM* progresso, int posicao, int maximo, const QString& status)
{
    if (!progresso)
        return;
    progresso->posicao(posicao, maximo);
    progresso->status(status);
}

} // namespace sim::geradores

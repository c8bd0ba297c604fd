/*
 * Turns a text of single-row INSERT statements into per-table lists and copies them into tables
 * that are still empty. Each line is matched as a whole statement, its value list is then scanned
 * character by character into typed values, and the rows are grouped by table. The filling step
 * relies on what the parser enforces: every row has one value per column, in the column order of
 * its list.
 */
#include "access/ListasReferencia.h"

#include "platform/system/Currency.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <stdexcept>

namespace acesso {

namespace {

[[noreturn]] void falha(int linha, const QString& motivo)
{
    // The reason goes in by the second arg call, so a "%1" quoted from the bad input stays as it
    // is.
    throw std::runtime_error(
        QStringLiteral("Lista de referência inválida, linha %1: %2").arg(linha).arg(motivo).toStdString());
}

// The values of "('x', 1, 2.50, NULL)" without the parentheses: quoted texts
// ('' for a quote inside), integers, decimals ("." as decimal mark) and NULL.
std::vector<db::Value> valores(const QString& texto, int linha)
{
    std::vector<db::Value> r;
    int i = 0;
    const int n = int(texto.size());
    while (true) {
        while (i < n && texto.at(i) == u' ')
            ++i;
        if (i >= n)
            falha(linha, QStringLiteral("valor esperado"));
        if (texto.at(i) == u'\'') {
            QString v;
            ++i;
            while (true) {
                if (i >= n)
                    falha(linha, QStringLiteral("texto sem fim"));
                if (texto.at(i) == u'\'') {
                    // A doubled quote stands for one: 'D''AVILA' gives D'AVILA. A quote followed
                    // by anything else ends the text, so '' alone is an empty text, not NULL.
                    if (i + 1 < n && texto.at(i + 1) == u'\'') {
                        v += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += texto.at(i++);
            }
            r.emplace_back(v);
        } else {
            int fim = i;
            while (fim < n && texto.at(fim) != u',')
                ++fim;
            const QString bruto = texto.mid(i, fim - i).trimmed();
            bool ok = false;
            // Integers are tried first: 10 becomes an integer, while 2.50 fails here and goes on
            // to the decimal pattern. Leading zeros are lost (007 gives 7), so a code that needs
            // them must be quoted. A number beyond 64 bits matches no form and is refused.
            const qlonglong numero = bruto.toLongLong(&ok);
            static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+\\.[0-9]+$"));
            if (ok)
                r.emplace_back(std::int64_t(numero));
            else if (decimal.match(bruto).hasMatch())
                r.emplace_back(*sys::Currency::parse(bruto));
            else if (bruto.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                r.emplace_back();
            else
                falha(linha, QStringLiteral("valor \"%1\"").arg(bruto));
            i = fim;
        }
        while (i < n && texto.at(i) == u' ')
            ++i;
        if (i >= n)
            return r;
        if (texto.at(i) != u',')
            falha(linha, QStringLiteral("vírgula esperada"));
        // Another value must follow the comma: "1," goes round again and fails with "valor
        // esperado".
        ++i;
    }
}

} // namespace

Insercao lerInsercao(const QString& texto, int linha)
{
    // The last group is greedy and runs to the final parenthesis, so parentheses inside quoted
    // texts stay in the values. Keywords and names match in capitals only.
    static const QRegularExpression insert(
        QStringLiteral("^INSERT INTO ([A-Z0-9_]+) \\(([A-Z0-9_, ]+)\\) VALUES \\((.*)\\);?$"));
    const QRegularExpressionMatch m = insert.match(texto.trimmed());
    if (!m.hasMatch())
        falha(linha, QStringLiteral("não é uma inclusão"));
    Insercao r;
    r.tabela = m.captured(1);
    r.colunas = m.captured(2).split(u',');
    for (QString& c : r.colunas)
        c = c.trimmed();
    r.valores = valores(m.captured(3), linha);
    if (r.valores.size() != std::size_t(r.colunas.size()))
        falha(linha, QStringLiteral("%1 colunas e %2 valores").arg(r.colunas.size()).arg(r.valores.size()));
    return r;
}

std::vector<ListaReferencia> lerListasReferencia(const QString& sql)
{
    std::vector<ListaReferencia> listas;
    bool comentario = false;
    const QStringList linhas = sql.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const QString l = linhas.at(i).trimmed();
        // Comments are taken by whole lines: one opens at the start of a line and closes on a line
        // that ends with the mark.
        if (comentario || l.startsWith(QLatin1String("/*"))) {
            comentario = !l.endsWith(QLatin1String("*/"));
            continue;
        }
        if (l.isEmpty())
            continue;
        if (!l.endsWith(u';'))
            falha(i + 1, QStringLiteral("não é uma inclusão"));
        Insercao ins = lerInsercao(l, i + 1);
        auto it = std::find_if(listas.begin(), listas.end(), [&](const ListaReferencia& x) { return x.tabela == ins.tabela; });
        if (it == listas.end()) {
            listas.push_back({ins.tabela, ins.colunas, {}});
            // push_back may have moved the elements, so the iterator is taken again.
            it = listas.end() - 1;
        } else if (it->colunas != ins.colunas) {
            // Order counts too: (B, A) after (A, B) is refused, because one prepared insert serves
            // all rows of a list.
            falha(i + 1, QStringLiteral("colunas diferentes das outras linhas de %1").arg(ins.tabela));
        }
        it->linhas.push_back(std::move(ins.valores));
    }
    return listas;
}

const std::vector<ListaReferencia>& listasReferencia()
{
    // Parsed once, on the first call; if that throws, the next call tries again.
    static const std::vector<ListaReferencia> listas = [] {
        QFile f(QStringLiteral(":/schema/96_reference_lists.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("As listas de referência não estão no programa.");
        return lerListasReferencia(QString::fromUtf8(f.readAll()));
    }();
    return listas;
}

QStringList preencherListasVazias(db::Transaction& tx, const std::vector<ListaReferencia>& listas)
{
    QStringList preenchidas;
    for (const ListaReferencia& l : listas) {
        // The selected constant is never null, so a null result means that the table has no row.
        if (!db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM %1").arg(l.tabela)).isNull())
            continue;
        QStringList marcas;
        // Three columns give ":V0, :V1, :V2", in the order the values are bound by position below.
        for (int i = 0; i < l.colunas.size(); ++i)
            marcas << QStringLiteral(":V%1").arg(i);
        db::Query q(tx, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(l.tabela, l.colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
        for (const std::vector<db::Value>& linha : l.linhas) {
            for (int i = 0; i < int(linha.size()); ++i)
                q.bindAt(i, linha[std::size_t(i)]);
            // A failure here leaves the rows already inserted in the caller's transaction, which
            // has to roll them back.
            q.executeUpdate();
        }
        preenchidas << l.tabela;
    }
    return preenchidas;
}

} // namespace acesso

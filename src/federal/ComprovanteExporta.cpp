/*
 * Builds the fixed-width income statements of one year and writes them to the chosen path. The
 * input is checked first, then lookups and a count per class are read, and last one grouped query
 * delivers a row per class and bond that the loop turns into a block of "01" to "05" lines. The
 * count and the main query share their FROM text, grouping key and acceptance rule, so the
 * progress maximum agrees with the statements written. The file is committed after the loop, and a
 * throw before that leaves it uncommitted.
 */
#include "federal/ComprovanteExporta.h"

#include "data/FuncaoGeral.h"
#include "platform/textfile/Writer.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace federal {

namespace comprovante_detail {

using sys::Currency;
using Params = std::vector<std::pair<QString, db::Value>>;

// Binds the values whose names occur in the SQL and passes over the rest, so one Params can serve
// queries that use different parts of it. The query comes back executed and before its first row,
// so callers start with next().
db::Query abrir(db::Transaction& tx, const QString& sql, const Params& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

// Cut to `largura` and blank-filled.
QString campo(const QString& texto, int largura)
{
    return FuncaoGeral::PadRightChar(texto.left(largura), QLatin1Char(' '), largura);
}

// The list as ":E0, :E1, ..." with its bound values.
QString listaEventos(const QStringList& eventos, Params& params)
{
    // Names run from E0 in list order: "12" and " 30" become ":E0, :E1", with 12 and 30 appended
    // to params. An empty list gives an empty string, which the caller must keep out of an IN ().
    QStringList nomes;
    for (int i = 0; i < eventos.size(); ++i) {
        bool ok = false;
        const qint64 n = eventos[i].trimmed().toLongLong(&ok);
        if (!ok)
            throw textfile::Error(QStringLiteral("O evento \"%1\" da lista de pensões não é um código válido.")
                                      .arg(eventos[i]));
        const QString nome = QStringLiteral("E%1").arg(i);
        nomes << QLatin1Char(':') + nome;
        params.emplace_back(nome, n);
    }
    return nomes.join(QStringLiteral(", "));
}

// Held as UTF-8 and decoded when written. Neighbouring literals without a comma join into one
// entry, so a stray comma would add a line to each statement.
const char* const kIsentos[] = {
    "01. Parcela isenta dos proventos de aposentadoria, reserva, reforma e pensão (65 anos ou mais)",
    "02. Diárias e ajudas de custo",
    "03. Pensão, proventos de aposentadoria ou reforma por moléstia grave e aposentadoria ou reforma por acidente em "
    "serviço",
    "04. Lucro e dividendo apurado a partir de 1996 pago por PJ (lucro real, presumido ou arbitrado)",
    "05. Valores pagos ao titular ou sócio de microempresa ou empresa de pequeno porte, exceto pro-labore, aluguéis ou "
    "serviços prestados",
    "06. Indenizações por rescisão de contrato de trabalho, inclusive a título de PDV, e acidente de trabalho",
    "07. Outros (especificar):",
};

} // namespace comprovante_detail

// Scale / 100 raw units make one cent, so 1,234.56 comes out as "00123456"; with a two-character
// type the line is 2 + 67 + 8 = 77 characters long.
QString linhaValorComprovante(const QString& tipo, const QString& descricao, sys::Currency valor)
{
    return tipo + comprovante_detail::campo(descricao, 67)
           + FuncaoGeral::PadleftChar(QString::number(valor.raw() / (sys::Currency::Scale / 100)), QLatin1Char('0'), 8);
}

ResultadoComprovante exportaComprovanteIR(db::Transaction& tx, const ParametrosComprovante& p,
                                          const ProgressoComprovante& progresso)
{
    using namespace comprovante_detail;
    if (p.ano.trimmed().isEmpty())
        throw textfile::Error(QStringLiteral("Informe o ano base."));
    if (p.caminho.trimmed().isEmpty())
        throw textfile::Error(QStringLiteral("Informe o caminho do arquivo."));

    // The event codes are parsed before the first query, so a bad one stops the run early. Their
    // values wait apart until the main query, whose SQL names them.
    Params eventos;
    const QString lista = listaEventos(p.pensoes, eventos);

    // CPFs whose taxable credits of the year reach 6,000.00 (every bond and class).
    QSet<QString> acimaLimite;
    // With soIrrf the set stays empty, and a statement then needs an income-tax row in its own
    // group.
    if (!p.soIrrf) {
        db::Query q = abrir(tx,
                            QStringLiteral("SELECT P.CPF FROM FOLHA F JOIN FUNCIONARIO P ON P.MATRICULA = F.CD_FUNCIONA "
                                           "JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
                                           "WHERE F.ANO_REF = :ANO AND PR.IR = 'S' "
                                           "GROUP BY P.CPF HAVING SUM(F.VL_TOTAL_PRO) >= 6000"),
                            {{QStringLiteral("ANO"), p.ano}});
        while (q.next())
            acimaLimite.insert(q.value(0).toString());
    }

    // Read once into hashes, so the statement loop needs no further query per row.
    QHash<int, QPair<QString, QString>> classes;   // code: retention code and description
    {
        db::Query q = abrir(tx, QStringLiteral("SELECT CODIGO, ID_VINC_DIRF, DESCRICAO FROM VINCULOS_DIRF"), {});
        while (q.next())
            classes.insert(int(q.value(0).toInt()), qMakePair(q.value(1).toString(), q.value(2).toString()));
    }
    QHash<qint64, QString> lotacoes, orgaos;
    {
        db::Query q = abrir(tx, QStringLiteral("SELECT CODIGO, NOME FROM LOTACAO"), {});
        while (q.next())
            lotacoes.insert(q.value(0).toInt(), q.value(1).toString());
        db::Query o = abrir(tx, QStringLiteral("SELECT CODIGO, NOME FROM ORGAO"), {});
        while (o.next())
            orgaos.insert(o.value(0).toInt(), o.value(1).toString());
    }

    ResultadoComprovante r;
    r.arquivo = p.caminho;
    // w is a reference handed out by saida, so saida has to outlive the writes.
    textfile::Output saida;
    textfile::Writer& w = saida.open(p.caminho);
    // Worked out once, so the statements of a run bear one date: ten characters and twenty blanks.
    const QString data = campo((p.hoje.isValid() ? p.hoje : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy")),
                               30);
    const QString fechamento = QStringLiteral("05") + QString(100, u' ');

    // Both grouped queries take their rows from here. The joins are inner ones: a pay row whose
    // bond has no DIRF class, whose person has no registered municipality or whose organ is
    // missing drops out of the count and of the file alike.
    const QString daClasse = QStringLiteral(
        "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
        "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO JOIN VINCULOS_DIRF VD ON VD.CODIGO = V.VINCULO_DIRF "
        "JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
        "JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA JOIN MUNICIPIO M ON M.COD_IBGE = P.COD_IBGE "
        "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO WHERE F.ANO_REF = :ANO ");
    // The bond number gives a person with two bonds two groups, hence two statements. Both queries
    // must group by the same key, or the count would part from the lines written.
    const QString chave = QStringLiteral("P.CPF, VF.MATRICULA, P.NOME, P.DATANASC, P.CEP, P.RUA, P.NRUA, P.BAIRRO, "
                                         "M.NOME_MUNICIPIO, M.COD_UF, VF.APOSENTADO");
    const Params ano{{QStringLiteral("ANO"), p.ano}};

    // How many statements each class writes (its gauge's maximum).
    QHash<int, int> totais;
    {
        db::Query q = abrir(tx,
                            QStringLiteral("SELECT VD.CODIGO, P.CPF, MAX(CASE WHEN PR.CPROV = 'IR' THEN 1 ELSE 0 END) ")
                                + daClasse + QStringLiteral("GROUP BY VD.CODIGO, ") + chave,
                            ano);
        // The same test as in the writing loop; a change to one needs the same change to the
        // other.
        while (q.next())
            if (q.value(2).toInt() != 0 || acimaLimite.contains(q.value(1).toString()))
                ++totais[int(q.value(0).toInt())];
    }

    // The statements with their yearly amounts, ordered by class and CPF. The posting and organ
    // are those of the first row (lowest CODIGO) of the latest competence: the greatest of
    // month, complement of CODIGO, posting and organ.
    Params params = ano;
    // Without a list the alimony sum becomes SUM(0), which keeps the column positions read below.
    QString tribExtra, pensao = QStringLiteral("0");
    if (!lista.isEmpty()) {
        // The list's names stand in two places of the SQL, while each value is held once and bound
        // by name.
        params.insert(params.end(), eventos.begin(), eventos.end());
        tribExtra = QStringLiteral(" AND F.CD_PROVENTO NOT IN (") + lista + QLatin1Char(')');
        pensao = QStringLiteral("CASE WHEN F.CD_PROVENTO IN (") + lista + QStringLiteral(") THEN F.VL_TOTAL_DSP ELSE 0 END");
    }
    // Rows are read by position: 10 is the income-tax flag, 11 to 15 are the sums and 16 is the
    // key of the latest pay row. The key compares as text: within month "12", codes 500 and 800
    // become 2147483147 and 2147482847, so MAX picks code 500. LPAD keeps the widths equal, and a
    // row with a null posting or organ gives a null key, which MAX ignores.
    db::Query q = abrir(
        tx,
        QStringLiteral("SELECT VD.CODIGO, P.CPF, VF.MATRICULA, P.NOME, P.RUA, P.NRUA, P.BAIRRO, M.NOME_MUNICIPIO, "
                       "M.COD_UF, P.CEP, MAX(CASE WHEN PR.CPROV = 'IR' THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN F.TIPOFOLHA IN ('N', 'C', 'O') AND PR.IR = 'S' "
                       "AND PR.CPROV NOT IN ('IN', 'PE', 'PM', 'IR')")
            + tribExtra
            + QStringLiteral(" THEN F.VL_TOTAL_PRO - F.VL_TOTAL_DSP ELSE 0 END), "
                             "SUM(CASE WHEN F.TIPOFOLHA NOT IN ('A', 'F', 'P') AND PR.CPROV IN ('IN', 'PM') "
                             "THEN F.VL_TOTAL_DSP ELSE 0 END), SUM(")
            + pensao
            + QStringLiteral("), SUM(CASE WHEN PR.CPROV = 'IR' THEN F.VL_TOTAL_DSP ELSE 0 END), "
                             "SUM(CASE WHEN PR.CPROV = 'DS' AND F.TIPODECIMO = 'F' THEN F.VL_TOTAL_PRO ELSE 0 END), "
                             "MAX(F.MES_REF || LPAD(2147483647 - F.CODIGO, 10, '0') || '|' || F.CD_LOTA || '|' || "
                             "F.CD_ORGAO) ")
            + daClasse + QStringLiteral("GROUP BY VD.ID_VINC_DIRF, VD.CODIGO, ") + chave
            + QStringLiteral(" ORDER BY VD.ID_VINC_DIRF, VD.CODIGO, P.CPF, VF.MATRICULA"),
        params);

    // The ORDER BY keeps the rows of a class together, so comparing with the previous code is
    // enough to restart the position.
    int classe = -1;
    int posicao = 0;
    while (q.next()) {
        const QString cpf = q.value(1).toString();
        if (q.value(10).toInt() == 0 && !acimaLimite.contains(cpf))
            continue;
        const int c = int(q.value(0).toInt());
        if (c != classe) {
            classe = c;
            posicao = 0;
        }
        const QPair<QString, QString> cl = classes.value(c);
        // If street or number is null the whole address goes out blank; otherwise it is
        // "street,number", cut to 50 when written.
        const QString endereco = q.value(4).isNull() || q.value(5).isNull()
                                     ? QString()
                                     : q.value(4).toString() + QLatin1Char(',') + q.value(5).toString();
        // A key such as "122147483147|7|3" splits into three parts: posting 7 and organ 3. A null
        // key splits into one empty part and leaves both names blank, as does a code not found in
        // the hashes.
        const QStringList ultima = q.value(16).toString().split(QLatin1Char('|'));
        const QString lotacao = ultima.size() == 3 ? lotacoes.value(ultima[1].toLongLong()) : QString();
        const QString orgao = ultima.size() == 3 ? orgaos.value(ultima[2].toLongLong()) : QString();
        // mid(1, 6) leaves out the first character of the bond number: "0123456" gives "123456".
        // With an 11-digit CPF and those six characters the line is 331 characters long. Fields
        // have no separators, so their order and widths are the format.
        w.write(QStringLiteral("01") + cpf + q.value(2).toString().mid(1, 6) + campo(q.value(3).toString(), 35)
                + campo(endereco, 50) + campo(q.value(6).toString(), 20) + campo(q.value(7).toString(), 20)
                + FuncaoGeral::PadRightChar(q.value(8).toString(), QLatin1Char(' '), 2)
                + campo(q.value(9).toString(), 9) + campo(cl.second, 40) + data + campo(lotacao, 30)
                + campo(orgao, 40) + campo(p.responsavel, 30) + QStringLiteral("000000"));
        const QString d02 = QStringLiteral("02");
        w.write(linhaValorComprovante(d02, QStringLiteral("01. Rendimentos tributáveis "), q.value(11).toCurrency()));
        w.write(linhaValorComprovante(d02, QStringLiteral("02. Contribuição previdência oficial "),
                                      q.value(12).toCurrency()));
        // Written as zero, since the query gathers no amount for it. The text is longer than 67
        // characters and is cut right after "aposentadoria ".
        w.write(linhaValorComprovante(d02,
                                      QStringLiteral("03. Contribuição à previdência privada e ao fundo de "
                                                     "aposentadoria programada individual - Fapi "),
                                      Currency()));
        // This line depends on the operator's list: a statement has 15 lines without a list and 16
        // with one.
        if (!p.pensoes.isEmpty())
            w.write(linhaValorComprovante(d02, QStringLiteral("04. Pensão alimentícia"), q.value(13).toCurrency()));
        w.write(linhaValorComprovante(d02, QStringLiteral("05. Imposto de renda retido"), q.value(14).toCurrency()));
        for (const char* d : kIsentos)
            w.write(linhaValorComprovante(QStringLiteral("03"), QString::fromUtf8(d), Currency()));
        // Column 15 sums the credits of 'DS' events in rows marked as the final thirteenth, with
        // nothing deducted.
        w.write(linhaValorComprovante(QStringLiteral("04"), QStringLiteral("01. Decimo terceiro Salário"),
                                      q.value(15).toCurrency()));
        w.write(linhaValorComprovante(QStringLiteral("04"), QStringLiteral("02. Outros"), Currency()));
        w.write(fechamento);
        ++r.comprovantes;
        ++posicao;
        const int total = totais.value(c);
        // arg() applies to the last literal alone, so a percent sign in a class description stays
        // as it is. A false return throws before commit().
        if (progresso
            && !progresso(QStringLiteral("Gerando dados do Código de Retenção ") + cl.first + QLatin1Char(' ')
                              + cl.second + QLatin1Char('\r') + QStringLiteral("Funcionário %1 de %2").arg(posicao).arg(total),
                          posicao, total))
            throw textfile::Error(QStringLiteral("Exportação dos comprovantes interrompida."));
    }
    // Also reached when no row qualified: the file is then committed without lines and
    // comprovantes is 0.
    saida.commit();
    return r;
}

} // namespace federal

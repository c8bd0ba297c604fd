/*
 * Builds one query over bonds, persons and pay rows, adds the filter's conditions with bound
 * values, and writes its rows as the first CSV; six whole registers follow, each through the table
 * export. The employee query decides the run: when it selects nothing, the function returns before
 * any file is written. A CSV error on one file is noted in the result and the remaining files are
 * still tried.
 */
#include "integration/ExportaPonto.h"

#include "data/reports/UMalaDireta.h"
#include "integration/TrocaFuncionarios.h"

#include <QDir>

namespace integration {

namespace {

// Used for both the SELECT and the GROUP BY, so a column added here enters both and the two cannot
// drift apart.
const char* const kColunasPonto[] = {
    "VF.MATRICULA", "FUNC.NOME", "FUNC.MAE", "FUNC.PAI", "FUNC.ESTADO_CIVIL", "FUNC.GRAU_INSTRUCAO",
    "FUNC.CD_NATURALIDADE", "FUNC.SEXO", "FUNC.RUA", "FUNC.NRUA", "FUNC.BAIRRO", "FUNC.COD_IBGE", "FUNC.CEP",
    "FUNC.TELEFONE1", "FUNC.TELEFONE2", "FUNC.RG", "FUNC.ORG_EMISSOR", "FUNC.CPF", "FUNC.PIS_PASEP", "FUNC.T_ELEITOR",
    "FUNC.ZONA_ELEITORAL", "FUNC.SECAO_ELEITORAL", "FUNC.CTPS", "FUNC.SERIE_CTPS", "VF.ORGAO", "VF.SETOR", "VF.CARGO",
    "VF.LOTACAO", "VF.DAT_ADMISS", "VF.DATA_DESLIG", "FUNC.DATANASC", "FUNC.DATA_EMISS_RG"};

} // namespace

const QStringList& arquivosPonto()
{
    // The order matters: entry 0 is the employee file and entry i + 1 belongs to the i-th table of
    // exportarPonto.
    static const QStringList a = {QStringLiteral("funcionarios_ponto.csv"), QStringLiteral("orgaos_ponto.csv"),
                                  QStringLiteral("setores_ponto.csv"),      QStringLiteral("cargos_ponto.csv"),
                                  QStringLiteral("lotacoes_ponto.csv"),     QStringLiteral("afastamentos_ponto.csv"),
                                  QStringLiteral("ferias_ponto.csv")};
    return a;
}

ResultadoExportaPonto exportarPonto(db::Transaction& tx, const FiltroPonto& f, const QString& pastaDoc,
                                    data::MessageSink& mensagens)
{
    ResultadoExportaPonto r;
    QStringList colunas;
    for (const char* c : kColunasPonto)
        colunas << QString::fromLatin1(c);
    const QString lista = colunas.join(QStringLiteral(", "));
    // The inner join with FOLHA drops a bond that has no pay row, even when no payroll is chosen.
    QString sql = QStringLiteral("SELECT %1 FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC, FOLHA F "
                                 "WHERE FUNC.MATRICULA = VF.CD_FUNCIONA AND F.MATRICULA = VF.MATRICULA")
                      .arg(lista);
    std::vector<std::pair<QString, db::Value>> p;
    // With any of the three blank, the other filters are skipped too, and bonds with a pay row in
    // any payroll are selected.
    if (!f.ano.trimmed().isEmpty() && !f.mes.trimmed().isEmpty() && !f.tipoFolha.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND F.MES_REF = :MES AND F.ANO_REF = :ANO AND F.TIPOFOLHA = :TIPO");
        p.emplace_back(QStringLiteral("MES"), f.mes.trimmed());
        p.emplace_back(QStringLiteral("ANO"), f.ano.trimmed());
        p.emplace_back(QStringLiteral("TIPO"), f.tipoFolha.trimmed());
        const std::pair<const char*, QString> caixas[] = {{"MATRICULA", f.matricula}, {"CD_ORGAO", f.orgao},
                                                          {"CD_LOTA", f.lotacao},     {"CD_CARGO", f.cargo},
                                                          {"CD_DEPTO", f.departamento}, {"CD_SETOR", f.setor},
                                                          {"CD_FONTE", f.fonte}};
        for (const auto& [coluna, valor] : caixas) {
            if (valor.trimmed().isEmpty())
                continue;
            // Only the column name, from the fixed list above, enters the SQL text; CD_ORGAO gives
            // " AND F.CD_ORGAO = :CD_ORGAO" and the typed value is bound.
            sql += QStringLiteral(" AND F.%1 = :%1").arg(QLatin1String(coluna));
            p.emplace_back(QString::fromLatin1(coluna), valor.trimmed());
        }
        if (!f.vinculos.isEmpty()) {
            QStringList nomes;
            for (int i = 0; i < f.vinculos.size(); ++i) {
                // Three ticked types give :V0,:V1,:V2, one parameter each.
                nomes << QStringLiteral(":V%1").arg(i);
                p.emplace_back(QStringLiteral("V%1").arg(i), db::Value(std::int64_t(f.vinculos[i])));
            }
            sql += QStringLiteral(" AND F.VINCULO IN (%1)").arg(nomes.join(QLatin1Char(',')));
        }
    }
    // A bond with thirty matching pay rows joins thirty times; grouping by every selected column
    // leaves one line.
    sql += QStringLiteral(" GROUP BY %1").arg(lista);
    const QDir pasta(pastaDoc);
    {
        db::Query q(tx, sql);
        for (const auto& [n, v] : p)
            q.bind(n, v);
        q.execute();
        // Nothing selected: no file is touched.
        if (!q.next())
            return r;
        // The test above consumed the first row, so the query runs again to hand the CSV its rows
        // from the start.
        q.close();
        q.execute();
        UMalaDireta::LinhasCSV linhas = UMalaDireta::linhasDaConsulta(q);
        UMalaDireta::OpcoesCSV o;
        o.formatoData = QStringLiteral("DD.MM.YYYY");
        o.formatoMoeda = QStringLiteral("###,###,##0.00");
        o.vlrExtenso = true;
        o.mensagem = false;
        o.protegerFormulas = false; // read by the time-clock system, in its layout
        try {
            QDir().mkpath(pastaDoc);
            r.funcionarios = UMalaDireta::GeraCSV(pasta.filePath(arquivosPonto()[0]), o, linhas, mensagens);
        } catch (const UMalaDireta::ErroCSV&) {
            r.falhas << arquivosPonto()[0];
            // Not a line count: a nonzero value keeps this failure apart from 0, which tells the
            // caller that nothing was selected.
            r.funcionarios = 1;
        }
    }
    const char* const tabelas[] = {"ORGAO", "SETOR", "CARGOS", "LOTACAO", "AFASTAMENTO", "FERIAS"};
    for (int i = 0; i < 6; ++i) {
        try {
            troca::gerarCsvTabela(tx, QString::fromLatin1(tabelas[i]), pasta.filePath(arquivosPonto()[i + 1]), mensagens);
        } catch (const UMalaDireta::ErroCSV&) {
            r.falhas << arquivosPonto()[i + 1];
        }
    }
    return r;
}

} // namespace integration

/*
 * Builds the small database the attendance tests query and gives them helpers to extend and read
 * it. SetUp lets the base class prepare its part, adds the lookup rows, then people, bonds,
 * payroll lines and leaves, and commits. Bonds, payroll and leaves are written through
 * dm.VADIravid, and linhas reads through the same transaction. Derived tests add holidays or
 * change rows and compare what the report queries return with this data. Their expected lists and
 * page counts are worked out from these rows, so a changed row here can change results there.
 */
#pragma once
// A small entity for the attendance sheets, the bulletin and the listings:
// two organs, two sectors, a source, a salary level, three bonds of two types
// paid in 12/2023 (one under two sectors), one paid in 01/2024, leaves,
// holidays, events with and without incidences.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"
#include "../ui/UiTestSupport.h"

#include "data/SelecaoFuncionarios.h"
#include "data/reports/EntidadeRelatorio.h"

namespace frequencia_fixture {

class BaseFrequencia : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        // Runs before the updates below, which change organ 1 and sector 1 and so need them to
        // exist already.
        deptest::estrutura(tx);
        // The bonds and the payroll lines refer to these two types by the codes 1 and 2.
        uitest::inserirVinculos(tx, {"EFETIVO", "CONTRATADO"});
        tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (2, 'SECRETARIA DE SAUDE', '02', '92')");
        tx.execute("update ORGAO set NUM_ORGAO = '91' where CODIGO = 1");
        tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO, NUM_SETOR) values (2, 'FINANCEIRO', 1, 0, 0, '802')");
        tx.execute("update SETOR set NUM_SETOR = '801' where CODIGO = 1");
        tx.execute("insert into FONTE (CODIGO, NOME) values (1, 'FUNDEB')");
        tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                   "values (2, 'MOTORISTA', '5- EXECUCAO', 1800, '782310', 'N')");
        tx.execute("insert into NIVEL_SALARIO (CODIGO, SALARIO, REF) values (1, 2100.50, 'NIVEL A')");
        deptest::pessoa(tx, 7, "ZULMIRA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA", "11144477735");
        deptest::pessoa(tx, 9, "CARLA DIAS", "39053344705");
        // In FUNCIONARIO this column holds the person's code, here 7, and not the number of a bond
        // such as 0000123. Both birthdays fall in December, on days 24 and 5, so the order by day
        // differs from the order by person code.
        tx.execute("update FUNCIONARIO set DATANASC = '1985-12-24' where MATRICULA = 7");
        tx.execute("update FUNCIONARIO set DATANASC = '1990-12-05' where MATRICULA = 8");
        // The three bonds differ on purpose in organ, sector, source and type, so that a filter or
        // grouping on one of these can be told from the others. An empty date means the bond has
        // not ended.
        vinculo(1, "0000123", 7, 1, 1, 1, 1, "1", {});
        vinculo(2, "0000124", 8, 1, 2, 1, 1, "1", QDate(2024, 1, 15));
        vinculo(3, "0000125", 9, 2, 1, 2, 0, nullptr, QDate(2023, 12, 31));
        deptest::evento(tx, 1, "+", "M");
        folha("0000123", 7, "2023", "12", 1, 1, 1);
        // A second December line for the same bond under another sector. A query that joins the
        // payroll must still list 0000123 once where it prints one sheet per bond.
        folha("0000123", 7, "2023", "12", 1, 2, 1);
        folha("0000124", 8, "2023", "12", 2, 1, 1);
        folha("0000125", 9, "2023", "12", 1, 2, 2);
        // The only line of January 2024, which separates the sheets based on the current month
        // from those based on the month before.
        folha("0000123", 7, "2024", "01", 1, 1, 1);
        // Against December 2023, the first leave spans it, the second starts after it and the
        // third ends in it.
        afastamento(1, "0000123", 7, "2023", "11", "2024", "02", "LICENCA MEDICA");
        afastamento(2, "0000124", 8, "2024", "01", "2024", "01", "LICENCA PREMIO");
        afastamento(3, "0000125", 9, "2023", "10", "2023", "12", "FERIAS");
        // Commits the rows but keeps the transaction open, so the tests go on using it.
        dm.commitRetaining();
    }

    void vinculo(int k, const char* mat, int pessoa, int tipo, int orgao, int setor, int fonte, const char* nivel,
                 const QDate& deslig)
    {
        db::Transaction& tx = dm.VADIravid;
        // The bond is inserted with its basic data first, and the update then finds it by the same
        // key k to set the rest.
        deptest::vinculo(tx, k, QString::fromLatin1(mat), pessoa);
        tx.execute("update VINCULOS_FUNCIONARIO set VINCULO = :T, ORGAO = :O, SETOR = :S, FONTE = :F, CD_NIVSAL = :N, "
                   "DATA_DESLIG = :D, CH_ADIC = :CH where CODIGO = :K",
                   {{"T", tipo}, {"O", orgao}, {"S", setor}, {"F", fonte},
                    {"N", nivel ? db::Value(QString::fromLatin1(nivel).toInt()) : db::Value()},
                    {"D", deslig.isValid() ? db::Value(deslig) : db::Value()},
                    {"CH", k == 1 ? db::Value(10) : db::Value()}, {"K", k}});
    }
    void folha(const char* mat, int pessoa, const char* ano, const char* mes, int orgao, int setor, int tipo,
               const char* tipoFolha = "N")
    {
        // Organ, sector and type are stored on the payroll line itself and may differ from the
        // bond's, as in the second December line of 0000123. The source is fixed at 0 here, so a
        // source other than 0 in a report has to come from the bond. Year and month are texts, the
        // month with two digits.
        dm.VADIravid.execute(
            "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
            "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPO_CALCULO, "
            "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) values (null, "
            "current_date, :A, :M, 'maria', :P, :MAT, 1, 'PD', 'P', 'M', 'S', 1, 100, 100, 'C', :TF, '1', :O, 1, :S, "
            "0, 0, 0, 1, :V)",
            {{"A", QString::fromLatin1(ano)}, {"M", QString::fromLatin1(mes)}, {"P", pessoa},
             {"MAT", QString::fromLatin1(mat)}, {"TF", QString::fromLatin1(tipoFolha)}, {"O", orgao}, {"S", setor},
             {"V", tipo}});
    }
    void afastamento(int k, const char* mat, int pessoa, const char* anoIni, const char* mesIni, const char* anoFim,
                     const char* mesFim, const char* tipo)
    {
        // The initial date is the same for all the leaves, so the period that tells them apart is
        // in the year and month columns.
        dm.VADIravid.execute(
            "insert into AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, ANO_INI, "
            "MES_INI, ANO_FIM, MES_FIM) values (:K, :P, :M, '01', :T, '2023-01-01', :AI, :MI, :AF, :MF)",
            {{"K", k}, {"P", pessoa}, {"M", QString::fromLatin1(mat)}, {"T", QString::fromLatin1(tipo)},
             {"AI", QString::fromLatin1(anoIni)}, {"MI", QString::fromLatin1(mesIni)},
             {"AF", QString::fromLatin1(anoFim)}, {"MF", QString::fromLatin1(mesFim)}});
    }
    void feriado(int k, const char* dia, const char* mes, const char* ano, const QString& descricao)
    {
        // Day and month are two-digit texts. Passing nullptr as the year stores null, which makes
        // the holiday return each year; a year such as "2023" limits it to that one.
        exec("insert into FERIADOS (CODIGO, DIA, MES, ANO, DESCRICAO) values (:K, :D, :M, :A, :X)",
             {{"K", k}, {"D", QString::fromLatin1(dia)}, {"M", QString::fromLatin1(mes)},
              {"A", ano ? db::Value(QString::fromLatin1(ano)) : db::Value()}, {"X", descricao}});
    }
    // Every row of a statement as texts of the named columns joined with "|".
    QStringList linhas(const data::ConsultaSelecao& s, const QStringList& colunas)
    {
        db::Query q(dm.VADIravid, s.sql);
        // Binds the parameters the statement brings with it, so the test runs the same SQL and
        // values as the report.
        for (const auto& [n, v] : s.params)
            q.bind(n, v);
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList l;
            for (const QString& c : colunas)
                l << q.value(c).toString().trimmed();
            r << l.join(u'|');
        }
        return r;
    }
    static data::FiltroBaseEscolhas todos()
    {
        // Ticks both bond types of the fixture and leaves the other choices at their defaults, for
        // a test to narrow.
        data::FiltroBaseEscolhas e;
        e.vinculos = {1, 2};
        return e;
    }
};

} // namespace frequencia_fixture

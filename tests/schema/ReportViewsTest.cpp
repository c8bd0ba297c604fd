// The views and the procedure reports read, over a small month whose amounts are
// worked out by hand below: each kind of each contribution view, the columnar
// views against the row views' sums, gross and net pay against the pay-row
// store, a bond's structure in a payroll after it changed sector, a bond's base
// salary and the age procedure.

#include "TestDatabase.h"

#include "../leave/LeaveDb.h"
#include "data/FuncaoGeral.h"
#include "data/HistoricoEventos.h"
#include "data/PayRowStore.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

using sys::Currency;

namespace {

Currency M(const char* t) { return *Currency::parse(QString::fromLatin1(t)); }

// Events: code, category, sign; INSS, own-scheme and net-pay flags.
struct Ev
{
    int codigo;
    const char* cprov;
    const char* tipo;
    const char* inss;
    const char* pm;
    const char* liquido;
};
const Ev kEventos[] = {
    {1, "SB", "+", "S", "S", "S"},  {2, "PD", "+", "S", "N", "S"},  {3, "PD", "-", "S", "S", "S"},
    {4, "IN", "-", "N", "N", "S"},  {5, "PM", "-", "N", "N", "S"},  {6, "SF", "+", "N", "N", "S"},
    {7, "LM", "+", "S", "S", "S"},  {8, "XD", "+", "N", "N", "S"},  {9, "PD", "+", "S", "S", "N"},
    {10, "DS", "+", "S", "S", "S"}, {11, "DT", "-", "N", "N", "S"}, {12, "PS", "-", "N", "N", "S"},
    {13, "DP", "+", "N", "N", "S"},
};

// Bond types: code, scheme, employer share, accident insurance.
struct Tipo
{
    int codigo;
    const char* regPrev;
    const char* descPtr;
};
const Tipo kTipos[] = {{1, "1", "S"}, {2, "2", "S"}, {3, "3", "S"}, {4, "1", "N"}};

class ReportViewsTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    std::optional<db::Attachment> att;
    std::optional<db::Transaction> tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att.emplace(db::Attachment::attach(p));
        tx.emplace(*att);
        leavetest::estrutura(*tx);
        tx->execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (2, 'OBRAS', 1, 0, 0)");
        tx->execute("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, "
                    "PORTE, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
                    "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
                    "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'MUNICIPIO', '12345678000190', '1', '1', "
                    "'582', '8411600', '1', '1', '1', 'CENTRO', '60000000', '2304400', 'PREFEITO', '2402', 2, 20, "
                    "'S', 1, '0', '0', '0', '0', '0', '0', '0', '0', '0', '0')");
        for (const char* comp : {"03", "12"})
            tx->execute("insert into FAP_COMPETENCIA (ANO, MES, FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, "
                        "PM_FUND_RESERVA) values ('2024', :M, 1.5, 3, 22, 5.8, 14, 2.5)",
                        {{"M", comp}});
        // The 2024 ceiling: 908.86 x 100 / 11 = 8,262.3636 (the fixture's bands, not the official ones).
        tx->execute("delete from INSS_DESC_PREV");
        tx->execute("insert into INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                    "values (0, 7786.02, 11, 908.86, '2024', '01')");
        tx->execute("insert into INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                    "values (0, 9999.99, 11, 999.99, '2025', '01')");
        for (const Tipo& t : kTipos)
            tx->execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                        "LICITACAO, REG_PREV, VINCULO_DIRF, DESC_PTR, DESC_RAT) values (:C, 'TIPO', '1', 'S', '10', "
                        "'S', 1, 'N', :R, 1, :P, :P)",
                        {{"C", t.codigo}, {"R", t.regPrev}, {"P", t.descPtr}});
        for (const Ev& e : kEventos)
            tx->execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                        "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, "
                        "FALTAS, AC_ISS, CLASSIFICACAO, AC_PMSS) values (:C, 'EVENTO', :T, 'N', 'M', 'N', :I, 'N', :L, "
                        "'N', 'N', 'N', :CP, 'N', 'N', 'N', 'N', 'N', 'O', :P)",
                        {{"C", e.codigo}, {"T", e.tipo}, {"I", e.inss}, {"L", e.liquido}, {"CP", e.cprov},
                         {"P", e.pm}});
        // Bonds: registration, person, bond type.
        const std::tuple<const char*, int, int> vinculos[] = {{"0000001", 1, 1}, {"0000002", 2, 1}, {"0000003", 3, 2},
                                                               {"0000004", 4, 3}, {"0000005", 5, 3}, {"0000006", 6, 2},
                                                               {"0000007", 7, 2}, {"0000008", 8, 4}};
        int k = 1;
        for (const auto& [mat, pessoa, tipo] : vinculos) {
            leavetest::pessoa(*tx, pessoa, QStringLiteral("PESSOA %1").arg(pessoa));
            leavetest::vinculo(*tx, k++, QString::fromLatin1(mat), pessoa, "2010-01-01", "S", tipo);
        }
        tx->execute("update VINCULOS_FUNCIONARIO set AGENT_NOCIV = '02' where MATRICULA = '0000001'");
        tx->execute("update VINCULOS_FUNCIONARIO set OPT_PM = 'S' where MATRICULA = '0000004'");
        tx->execute("update VINCULOS_FUNCIONARIO set OPT_PM = 'N' where MATRICULA = '0000005'");
        tx->execute("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 2500 where MATRICULA = '0000006'");
        tx->execute("update VINCULOS_FUNCIONARIO set APOSENTADO = 'S' where MATRICULA = '0000007'");

        // March 2024, normal payroll.
        //  1 general, exposed ('02'): SB 3,000.00, PD+ 512.35, PD- 100.00 (INSS), IN 330.00, SF 65.00,
        //    and 200.00 of an event outside net pay (counts nowhere).
        linha("0000001", 1, 1, 1, "3000.00");
        linha("0000001", 1, 2, 1, "512.35");
        linha("0000001", 1, 3, 1, nullptr, "100.00");
        linha("0000001", 1, 4, 1, nullptr, "330.00");
        linha("0000001", 1, 6, 1, "65.00");
        linha("0000001", 1, 9, 1, "200.00");
        //  2 general, on maternity leave: SB 1,000.00, LM 2,000.00, IN 270.00.
        linha("0000002", 2, 1, 1, "1000.00");
        linha("0000002", 2, 7, 1, "2000.00");
        linha("0000002", 2, 4, 1, nullptr, "270.00");
        //  3 own scheme: SB 4,000.00, PD+ 512.35 (not own-scheme), PD- 100.00, PM 546.00, SF 65.00, XD 800.00.
        linha("0000003", 3, 1, 2, "4000.00");
        linha("0000003", 3, 2, 2, "512.35");
        linha("0000003", 3, 3, 2, nullptr, "100.00");
        linha("0000003", 3, 5, 2, nullptr, "546.00");
        linha("0000003", 3, 6, 2, "65.00");
        linha("0000003", 3, 8, 2, "800.00");
        //  4 opted into the own scheme: SB 2,000.00, PM 280.00.
        linha("0000004", 4, 1, 3, "2000.00");
        linha("0000004", 4, 5, 3, nullptr, "280.00");
        //  5 of the optional type, not opted: SB 1,500.00, IN 112.50 (withheld: counted; no base).
        linha("0000005", 5, 1, 3, "1500.00");
        linha("0000005", 5, 4, 3, nullptr, "112.50");
        //  6 own scheme with a fixed base of 2,500.00: SB 3,333.33, PM 350.00.
        linha("0000006", 6, 1, 2, "3333.33");
        linha("0000006", 6, 5, 2, nullptr, "350.00");
        //  7 own scheme, retired: SB 10,000.00 (above the ceiling by 1,737.6364), PM 243.27.
        linha("0000007", 7, 1, 2, "10000.00");
        linha("0000007", 7, 5, 2, nullptr, "243.27");
        //  8 general without employer share: SB 1,200.00, IN 90.00.
        linha("0000008", 8, 1, 4, "1200.00");
        linha("0000008", 8, 4, 4, nullptr, "90.00");

        // December 2024, final thirteenth ('D', 'F'), with the advance deducted from the INSS base.
        tx->execute("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = 'S'");
        //  1: DS 3,000.00, DT 1,500.00, IN 330.00.
        linha("0000001", 1, 10, 1, "3000.00", nullptr, "12", "D", "F");
        linha("0000001", 1, 11, 1, nullptr, "1500.00", "12", "D", "F");
        linha("0000001", 1, 4, 1, nullptr, "330.00", "12", "D", "F");
        //  3: DS 4,000.00, DT 2,000.00, PS 518.00 on the base of 3,700.00 the calculation recorded.
        linha("0000003", 3, 10, 2, "4000.00", nullptr, "12", "D", "F");
        linha("0000003", 3, 11, 2, nullptr, "2000.00", "12", "D", "F");
        linha("0000003", 3, 12, 2, nullptr, "518.00", "12", "D", "F", "3700.00");
        //  4: DS 2,000.00, PS 280.00 typed without a recorded base.
        linha("0000004", 4, 10, 3, "2000.00", nullptr, "12", "D", "F");
        linha("0000004", 4, 12, 3, nullptr, "280.00", "12", "D", "F");
        tx->commitRetaining();
    }

    void linha(const char* mat, int pessoa, int evento, int tipo, const char* pro, const char* dsp = nullptr,
               const char* mes = "03", const char* tipoFolha = "N", const char* decimo = "N",
               const char* basePm = nullptr, int setor = 1)
    {
        const Ev* e = nullptr;
        for (const Ev& x : kEventos)
            if (x.codigo == evento)
                e = &x;
        tx->execute("insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                    "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, "
                    "TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
                    "CD_DEPTO, CD_CARGO, VINCULO, BASE_PM) values ('2024-03-31', '2024', :MES, 'teste', :P, :M, :E, "
                    ":CP, :TP, 'M', 'N', 1, :B, :PRO, :DSP, 'C', :TF, :TD, '1', 1, 1, :S, 0, 0, 0, 1, :V, :BPM)",
                    {{"MES", mes}, {"P", pessoa}, {"M", mat}, {"E", evento}, {"CP", e->cprov},
                     {"TP", *e->tipo == '+' ? "P" : "D"}, {"B", M(pro ? pro : dsp)},
                     {"PRO", pro ? db::Value(M(pro)) : db::Value()}, {"DSP", dsp ? db::Value(M(dsp)) : db::Value()},
                     {"TF", tipoFolha}, {"TD", decimo}, {"S", setor}, {"V", tipo},
                     {"BPM", basePm ? db::Value(M(basePm)) : db::Value()}});
    }

    // The rows of a contribution view in a payroll: registration and kind to amount.
    std::map<std::pair<QString, QString>, Currency> linhas(const char* view, const char* mes, const char* tipoFolha)
    {
        std::map<std::pair<QString, QString>, Currency> r;
        db::Query q(*tx, QStringLiteral("SELECT MATRICULA, TIPO, VALOR FROM %1 WHERE ANO_REF = '2024' AND MES_REF = :M "
                                        "AND TIPOFOLHA = :T").arg(QLatin1String(view)));
        q.bind("M", mes).bind("T", tipoFolha).execute();
        while (q.next()) {
            const auto key = std::make_pair(q.value(0).toString(), q.value(1).toString());
            EXPECT_EQ(r.count(key), 0u) << view << " repeats " << qPrintable(key.first) << " " << qPrintable(key.second);
            r[key] = q.value(2).toCurrency();
        }
        return r;
    }
};

using Esperado = std::map<std::pair<QString, QString>, Currency>;

Esperado esperado(std::initializer_list<std::tuple<const char*, const char*, const char*>> linhas)
{
    Esperado e;
    for (const auto& [mat, tipo, valor] : linhas)
        e[{QString::fromLatin1(mat), QString::fromLatin1(tipo)}] = M(valor);
    return e;
}

void compara(const Esperado& obtido, const Esperado& esperado, const char* view)
{
    for (const auto& [k, v] : esperado) {
        auto it = obtido.find(k);
        if (it == obtido.end())
            ADD_FAILURE() << view << ": no " << qPrintable(k.second) << " row of " << qPrintable(k.first);
        else
            EXPECT_EQ(it->second, v) << view << " " << qPrintable(k.first) << " " << qPrintable(k.second) << ": "
                                     << qPrintable(it->second.toString()) << " != " << qPrintable(v.toString());
    }
    for (const auto& [k, v] : obtido)
        if (!esperado.count(k))
            ADD_FAILURE() << view << ": unexpected " << qPrintable(k.second) << " row of " << qPrintable(k.first)
                          << " (" << qPrintable(v.toString()) << ")";
}

} // namespace

TEST_F(ReportViewsTest, GeneralSchemeKindsOfTheMonth)
{
    // 1: base 3,000.00 + 512.35 - 100.00 = 3,412.35; employer 20 % (the entity's rate, not the
    //    competence's 22 %) = 682.47; other entities 5.8 % = 197.9163; RAT 2 % x FAP 1.5 = 102.3705;
    //    exposure 6 % = 204.741. 2: base 1,000.00 + maternity 2,000.00 = 3,000.00. 5 (optional type,
    //    not opted) and 8 (no employer share) have only their INSS withheld.
    compara(linhas("VIEW_DADOS_GPS", "03", "N"),
            esperado({{"0000001", "BASE_INSS", "3412.35"}, {"0000001", "PATRONAL", "682.47"},
                      {"0000001", "OUTRAS", "197.9163"}, {"0000001", "RAT", "102.3705"},
                      {"0000001", "SAL_FAM", "65.00"}, {"0000001", "EMPREGADOS", "330.00"},
                      {"0000001", "AGENTE_NOCIVO", "204.741"},
                      {"0000002", "BASE_INSS", "3000.00"}, {"0000002", "PATRONAL", "600.00"},
                      {"0000002", "OUTRAS", "174.00"}, {"0000002", "RAT", "90.00"},
                      {"0000002", "LIC_MAT", "2000.00"}, {"0000002", "EMPREGADOS", "270.00"},
                      {"0000005", "EMPREGADOS", "112.50"}, {"0000008", "EMPREGADOS", "90.00"}}),
            "VIEW_DADOS_GPS");
}

TEST_F(ReportViewsTest, OwnSchemeKindsOfTheMonth)
{
    // Rates 14 % and reserve 2.5 %. 3: 4,000.00 - 100.00 = 3,900.00 -> 546.00 and 97.50.
    // 4 opted in: 2,000.00 -> 280.00 and 50.00. 6: the fixed 2,500.00 -> 350.00 and 62.50.
    // 7 retired: 10,000.00 - 8,262.3636 = 1,737.6364 -> 243.269096 = 243.2691 and 43.44091 = 43.4409.
    compara(linhas("VIEW_DADOS_GPM", "03", "N"),
            esperado({{"0000003", "BASE_PM", "3900.00"}, {"0000003", "PATRONAL_PM", "546.00"},
                      {"0000003", "RESERVA_PM", "97.50"}, {"0000003", "SAL_FAM_PM", "65.00"},
                      {"0000003", "AUX_DOENCA", "800.00"}, {"0000003", "EMPREGADOS_PM", "546.00"},
                      {"0000004", "BASE_PM", "2000.00"}, {"0000004", "PATRONAL_PM", "280.00"},
                      {"0000004", "RESERVA_PM", "50.00"}, {"0000004", "EMPREGADOS_PM", "280.00"},
                      {"0000006", "BASE_PM", "2500.00"}, {"0000006", "PATRONAL_PM", "350.00"},
                      {"0000006", "RESERVA_PM", "62.50"}, {"0000006", "EMPREGADOS_PM", "350.00"},
                      {"0000007", "BASE_PM", "1737.6364"}, {"0000007", "PATRONAL_PM", "243.2691"},
                      {"0000007", "RESERVA_PM", "43.4409"}, {"0000007", "EMPREGADOS_PM", "243.27"}}),
            "VIEW_DADOS_GPM");
}

TEST_F(ReportViewsTest, ThirteenthOnItsOwnBase)
{
    // 1: the INSS base 3,000.00 less the advance 1,500.00 deducted (DESCONTOS_13_PARC1 'S').
    compara(linhas("VIEW_DADOS_GPS", "12", "D"),
            esperado({{"0000001", "BASE_INSS", "1500.00"}, {"0000001", "PATRONAL", "300.00"},
                      {"0000001", "OUTRAS", "87.00"}, {"0000001", "RAT", "45.00"},
                      {"0000001", "EMPREGADOS", "330.00"}, {"0000001", "AGENTE_NOCIVO", "180.00"}}),
            "VIEW_DADOS_GPS");
    // By the rows: 3's thirteenth 4,000.00, 4's 2,000.00.
    compara(linhas("VIEW_DADOS_GPM", "12", "D"),
            esperado({{"0000003", "BASE_PM", "4000.00"}, {"0000003", "PATRONAL_PM", "560.00"},
                      {"0000003", "RESERVA_PM", "100.00"}, {"0000003", "EMPREGADOS_PM", "518.00"},
                      {"0000004", "BASE_PM", "2000.00"}, {"0000004", "PATRONAL_PM", "280.00"},
                      {"0000004", "RESERVA_PM", "50.00"}, {"0000004", "EMPREGADOS_PM", "280.00"}}),
            "VIEW_DADOS_GPM");
    // On its own base: 3's recorded 3,700.00; 4 recorded none and keeps the rows' 2,000.00.
    compara(linhas("VIEW_DADOS_GPM13", "12", "D"),
            esperado({{"0000003", "BASE_PM", "3700.00"}, {"0000003", "PATRONAL_PM", "518.00"},
                      {"0000003", "RESERVA_PM", "92.50"}, {"0000003", "EMPREGADOS_PM", "518.00"},
                      {"0000004", "BASE_PM", "2000.00"}, {"0000004", "PATRONAL_PM", "280.00"},
                      {"0000004", "RESERVA_PM", "50.00"}, {"0000004", "EMPREGADOS_PM", "280.00"}}),
            "VIEW_DADOS_GPM13");
    EXPECT_TRUE(linhas("VIEW_DADOS_GPM13", "03", "N").empty());

    // The thirteenth's kind and the bond's structure travel with every row.
    db::Query q(*tx, "SELECT DISTINCT TIPODECIMO, CD_FUNCIONA, VINCULO, CD_ORGAO, CD_SETOR FROM VIEW_DADOS_GPM13 "
                     "WHERE MATRICULA = '0000003'");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "F");
    EXPECT_EQ(q.value(1).toInt(), 3);
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_FALSE(q.next());
}

TEST_F(ReportViewsTest, ColumnarViewsAreTheRowViewsSums)
{
    struct Caso
    {
        const char* colunar;
        const char* linhas;
        std::vector<std::pair<const char*, const char*>> colunas; // column, kind
        const char* valor;                                        // the guide's amount from the kinds
    };
    const Caso casos[] = {
        {"VIEW_GPS", "VIEW_DADOS_GPS",
         {{"BASE_INSS", "BASE_INSS"}, {"PATRONAL_INSS", "PATRONAL"}, {"OUTRAS_INSS", "OUTRAS"},
          {"EMPREGADOS_INSS", "EMPREGADOS"}, {"RAT_INSS", "RAT"}, {"SAL_FAM_INSS", "SAL_FAM"},
          {"LIC_MAT_INSS", "LIC_MAT"}, {"AGENTE_NOCIVO_INSS", "AGENTE_NOCIVO"}, {"LIC_MAT", "LIC_MAT"},
          {"EMPREGADOS", "EMPREGADOS"}},
         "PATRONAL + RAT + EMPREGADOS + AGENTE_NOCIVO + OUTRAS - SAL_FAM - LIC_MAT"},
        {"VIEW_GPM", "VIEW_DADOS_GPM",
         {{"BASE_PM", "BASE_PM"}, {"PATRONAL_PM", "PATRONAL_PM"}, {"RESERVA_PM", "RESERVA_PM"},
          {"SAL_FAM_PM", "SAL_FAM_PM"}, {"AUX_DOENCA", "AUX_DOENCA"}, {"LIC_MAT_PM", "LIC_MAT_PM"},
          {"EMPREGADOS_PM", "EMPREGADOS_PM"}, {"LIC_MAT", "LIC_MAT_PM"}, {"EMPREGADOS", "EMPREGADOS_PM"}},
         "PATRONAL_PM + RESERVA_PM + EMPREGADOS_PM - SAL_FAM_PM - LIC_MAT_PM - AUX_DOENCA"},
    };
    for (const Caso& c : casos) {
        for (const char* comp : {"03", "12"}) {
            const char* tipo = QByteArray(comp) == "03" ? "N" : "D";
            // The row view's sums by bond and kind, and the guide's amount from them.
            const auto porTipo = linhas(c.linhas, comp, tipo);
            std::map<QString, std::map<QString, Currency>> somas;
            for (const auto& [k, v] : porTipo)
                somas[k.first][k.second] += v;
            QStringList lista;
            for (const auto& [col, kind] : c.colunas)
                lista << QString::fromLatin1(col);
            db::Query q(*tx, QStringLiteral("SELECT MATRICULA, VALOR, %1 FROM %2 WHERE ANO_REF = '2024' AND MES_REF = :M "
                                            "AND TIPOFOLHA = :T")
                                 .arg(lista.join(", "), QLatin1String(c.colunar)));
            q.bind("M", comp).bind("T", tipo).execute();
            std::set<QString> comLinhas;
            for (const auto& [mat, kinds] : somas)
                comLinhas.insert(mat);
            std::set<QString> vistos;
            while (q.next()) {
                const QString mat = q.value(0).toString();
                EXPECT_TRUE(vistos.insert(mat).second) << c.colunar << " repeats " << qPrintable(mat);
                auto& s = somas[mat];
                for (size_t i = 0; i < c.colunas.size(); ++i)
                    EXPECT_EQ(q.value(int(i) + 2).toCurrency(), s[QString::fromLatin1(c.colunas[i].second)])
                        << c.colunar << " " << qPrintable(mat) << " " << c.colunas[i].first;
                Currency valor;
                QChar sinal = u'+';
                for (const QString& termo : QString::fromLatin1(c.valor).split(' ', Qt::SkipEmptyParts)) {
                    if (termo == u"+" || termo == u"-")
                        sinal = termo[0];
                    else
                        valor = sinal == u'+' ? valor + s[termo] : valor - s[termo];
                }
                EXPECT_EQ(q.value(1).toCurrency(), valor) << c.colunar << " VALOR of " << qPrintable(mat);
            }
            EXPECT_EQ(vistos, comLinhas) << c.colunar << " " << comp;
        }
    }
}

TEST_F(ReportViewsTest, GrossAndNetPayAreThePayRowStoresRule)
{
    // 1: credits 3,000.00 + 512.35 + 65.00 = 3,577.35 (the 200.00 outside net pay left out),
    //    debits 100.00 + 330.00: net 3,147.35.
    calculation::PayRowStore store(*tx);
    db::Query q(*tx, "SELECT B.MATRICULA, B.ANO, B.MES, B.TIPOFOLHA, B.SAL_BRUTO, L.SAL_LIQUIDO FROM SAL_BRUTO B "
                     "JOIN SAL_LIQUIDO L ON L.MATRICULA = B.MATRICULA AND L.ANO = B.ANO AND L.MES = B.MES "
                     "AND L.TIPOFOLHA = B.TIPOFOLHA ORDER BY 1, 2, 3, 4");
    q.execute();
    int folhas = 0;
    while (q.next()) {
        ++folhas;
        const calculation::PayrollKey key{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                          q.value(3).toString().at(0)};
        EXPECT_EQ(q.value(5).toCurrency(), store.netPay(key)) << qPrintable(key.matricula) << " " << qPrintable(key.mes);
        if (key.matricula == u"0000001" && key.mes == u"03") {
            EXPECT_EQ(q.value(4).toCurrency(), M("3577.35"));
            EXPECT_EQ(q.value(5).toCurrency(), M("3147.35"));
        }
    }
    EXPECT_EQ(folhas, 11); // eight bonds in March, three in the thirteenth
}

TEST_F(ReportViewsTest, AnEventChangedAfterThePayrollKeepsThePayrollsAmounts)
{
    // March gets its own copy of the event flags; then event 2 (the 512.35 credit of bond 1)
    // leaves INSS and net pay. March keeps counting it; the thirteenth, which has no copy,
    // follows the register, so a 100.00 of that event there counts nowhere.
    data::atualizarHistoricoEventos(*tx, "2024", "03", u'N');
    linha("0000001", 1, 2, 1, "100.00", nullptr, "12", "D", "F");
    tx->execute("update PROVENTOS set INSS = 'N', ACUM_LIQUIDO = 'N' where CODIGO = 2");
    struct Caso
    {
        const char* sql;
        const char* mes;
        const char* tipo;
        const char* valor;
    };
    const Caso casos[] = {
        {"SELECT VALOR FROM VIEW_DADOS_GPS WHERE TIPO = 'BASE_INSS' AND MATRICULA = '0000001' AND ANO_REF = '2024' "
         "AND MES_REF = :M AND TIPOFOLHA = :T", "03", "N", "3412.35"},
        {"SELECT VALOR FROM VIEW_DADOS_GPS WHERE TIPO = 'BASE_INSS' AND MATRICULA = '0000001' AND ANO_REF = '2024' "
         "AND MES_REF = :M AND TIPOFOLHA = :T", "12", "D", "1500.00"},
        {"SELECT SAL_BRUTO FROM SAL_BRUTO WHERE MATRICULA = '0000001' AND ANO = '2024' AND MES = :M AND TIPOFOLHA = :T",
         "03", "N", "3577.35"},
        {"SELECT SAL_BRUTO FROM SAL_BRUTO WHERE MATRICULA = '0000001' AND ANO = '2024' AND MES = :M AND TIPOFOLHA = :T",
         "12", "D", "3000.00"},
        {"SELECT SAL_LIQUIDO FROM SAL_LIQUIDO WHERE MATRICULA = '0000001' AND ANO = '2024' AND MES = :M "
         "AND TIPOFOLHA = :T", "03", "N", "3147.35"},
        {"SELECT SAL_LIQUIDO FROM SAL_LIQUIDO WHERE MATRICULA = '0000001' AND ANO = '2024' AND MES = :M "
         "AND TIPOFOLHA = :T", "12", "D", "1170.00"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(db::scalar(*tx, QString::fromLatin1(c.sql), {{"M", c.mes}, {"T", c.tipo}}).toCurrency(), M(c.valor))
            << c.sql << " " << c.mes;
}

TEST_F(ReportViewsTest, StructureOfAPayrollStaysAfterASectorChange)
{
    // Bond 2 gets a row in sector 2 written before its base-salary row: the payroll's
    // codes are those of the base-salary row. A bond without one takes its first row.
    linha("0000009", 9, 2, 1, "10.00", nullptr, "03", "N", "N", nullptr, 2);
    linha("0000009", 9, 1, 1, "100.00");
    linha("0000010", 10, 2, 1, "10.00", nullptr, "03", "N", "N", nullptr, 2);
    linha("0000010", 10, 6, 1, "20.00");
    tx->execute("update VINCULOS_FUNCIONARIO set SETOR = 2 where MATRICULA = '0000001'");
    const auto setor = [&](const char* mat, const char* mes, const char* tipo) {
        db::Query q(*tx, "SELECT CD_SETOR, CD_ORGAO, CD_UNID_ORC, CD_LOTA, CD_CARGO, CD_DEPTO, CD_FONTE FROM "
                         "VINC_FUNC_FOLHA WHERE MATRICULA = :M AND ANO_REF = '2024' AND MES_REF = :MES "
                         "AND TIPOFOLHA = :T");
        q.bind("M", mat).bind("MES", mes).bind("T", tipo).execute();
        if (!q.next())
            return -1;
        EXPECT_EQ(q.value(1).toInt() + q.value(2).toInt() + q.value(4).toInt(), 3) << mat;
        const int s = int(q.value(0).toInt());
        EXPECT_FALSE(q.next()) << mat << " has more than one row";
        return s;
    };
    EXPECT_EQ(setor("0000001", "03", "N"), 1);
    EXPECT_EQ(setor("0000001", "12", "D"), 1);
    EXPECT_EQ(setor("0000009", "03", "N"), 1);
    EXPECT_EQ(setor("0000010", "03", "N"), 2);
    EXPECT_EQ(setor("0000001", "04", "N"), -1);
    EXPECT_EQ(db::scalar(*tx, "SELECT COUNT(*) FROM VINC_FUNC_FOLHA WHERE ANO_REF = '2024' AND MES_REF = '03'").toInt(),
              10);
}

TEST_F(ReportViewsTest, BaseSalaryOfTheLatestNormalPayroll)
{
    // Bond 1 was paid 3,000.00 in March; a later April row of 3,100.00 is its base now.
    // Bond 9 was never paid: its salary level, else its post (1,500.00).
    linha("0000001", 1, 1, 1, "3100.00", nullptr, "04");
    leavetest::pessoa(*tx, 9, "NOVO");
    leavetest::vinculo(*tx, 9, "0000009", 9, "2024-05-01");
    leavetest::vinculo(*tx, 10, "0000010", 9, "2024-05-01");
    tx->execute("insert into NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA, CD_CARGO) values (1, 1800, 'N1', 200, 1)");
    tx->execute("update VINCULOS_FUNCIONARIO set CD_NIVSAL = 1 where MATRICULA = '0000010'");
    const auto base = [&](const char* mat) {
        return db::scalar(*tx, "SELECT SALARIO_BASE FROM SALARIO_BASE WHERE MATRICULA = :M", {{"M", mat}}).toCurrency();
    };
    EXPECT_EQ(base("0000001"), M("3100.00"));
    EXPECT_EQ(base("0000003"), M("4000.00"));
    EXPECT_EQ(base("0000009"), M("1500.00"));
    EXPECT_EQ(base("0000010"), M("1800.00"));
    EXPECT_EQ(db::scalar(*tx, "SELECT COUNT(*) FROM SALARIO_BASE").toInt(), 10);
}

TEST_F(ReportViewsTest, RepeatedEventsAndTheEventComparison)
{
    // March: bond 1 gets a second row of event 2. April's normal payroll: bond 1's salary
    // 3,100.00 and INSS 341.00; bond 9 (new) its salary in two rows; a thirteenth row of
    // April stays out of the comparison.
    linha("0000001", 1, 2, 1, "50.00");
    linha("0000001", 1, 1, 1, "3100.00", nullptr, "04");
    linha("0000001", 1, 4, 1, nullptr, "341.00", "04");
    linha("0000009", 9, 1, 1, "900.00", nullptr, "04");
    linha("0000009", 9, 1, 1, "100.00", nullptr, "04");
    linha("0000001", 1, 1, 1, "200.00", nullptr, "04", "D", "P");

    QStringList repetidos;
    db::Query d(*tx, "SELECT MATRICULA, CD_PROVENTO, ANO_REF, MES_REF, TIPOFOLHA FROM EVENTOS_DUPLICADOS_FOLHA "
                     "ORDER BY 1, 2, 3, 4, 5");
    d.execute();
    while (d.next())
        repetidos << QStringLiteral("%1/%2/%3-%4/%5")
                         .arg(d.value(0).toString(), d.value(1).toString(), d.value(2).toString(),
                              d.value(3).toString(), d.value(4).toString());
    EXPECT_EQ(repetidos, (QStringList{"0000001/2/2024-03/N", "0000009/1/2024-04/N"}));

    // Event, then bond: quantity and amount earlier (March), then later (April).
    struct Caso
    {
        int evento;
        std::map<QString, QString> linhas;
    };
    const Caso casos[] = {
        {1,
         {{"0000001", "1|3000.00|1|3100.00"}, {"0000002", "1|1000.00|0|0.00"}, {"0000003", "1|4000.00|0|0.00"},
          {"0000004", "1|2000.00|0|0.00"}, {"0000005", "1|1500.00|0|0.00"}, {"0000006", "1|3333.33|0|0.00"},
          {"0000007", "1|10000.00|0|0.00"}, {"0000008", "1|1200.00|0|0.00"}, {"0000009", "0|0.00|2|1000.00"}}},
        {4,
         {{"0000001", "1|330.00|1|341.00"}, {"0000002", "1|270.00|0|0.00"}, {"0000005", "1|112.50|0|0.00"},
          {"0000008", "1|90.00|0|0.00"}}},
        {99, {}},
    };
    for (const Caso& c : casos) {
        db::Query q(*tx, "SELECT MATRICULA, CD_PROVENTO, QTDE_INI, VL_INI, QTDE_FIM, VL_FIM "
                         "FROM PROCED_COMPARA_COMP(:E, '04', '2024', '03', '2024')");
        q.bind("E", c.evento).execute();
        std::map<QString, QString> obtido;
        while (q.next()) {
            EXPECT_EQ(q.value(1).toInt(), c.evento);
            obtido[q.value(0).toString()] = QStringLiteral("%1|%2|%3|%4")
                                                .arg(q.value(2).toCurrency().toString(0), q.value(3).toCurrency().toString(2),
                                                     q.value(4).toCurrency().toString(0), q.value(5).toCurrency().toString(2));
        }
        EXPECT_EQ(obtido, c.linhas) << "event " << c.evento;
    }
}

TEST(CalculaIdade, WholeYearsAsTheProgramCountsThem)
{
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::ConnectParams p;
    p.database = tdb.mainPath();
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);
    struct Caso
    {
        const char* nascimento;
        const char* data;
        int idade;
    };
    const Caso casos[] = {
        {"2000-02-29", "2001-02-28", 0}, {"2000-02-29", "2001-03-01", 1}, {"2000-02-29", "2004-02-28", 3},
        {"2000-02-29", "2004-02-29", 4}, {"2000-02-29", "2100-02-28", 99}, {"2000-02-29", "2100-03-01", 100},
        {"1990-05-10", "2024-05-09", 33}, {"1990-05-10", "2024-05-10", 34}, {"1990-05-10", "2024-12-31", 34},
        {"1990-12-31", "1991-12-30", 0},  {"1990-12-31", "1991-12-31", 1}, {"1990-05-10", "1990-05-10", 0},
        {"1990-05-10", "1980-01-01", 0},
    };
    for (const Caso& c : casos) {
        const QDate n = QDate::fromString(QString::fromLatin1(c.nascimento), Qt::ISODate);
        const QDate d = QDate::fromString(QString::fromLatin1(c.data), Qt::ISODate);
        const db::Value idade = db::scalar(tx, "SELECT IDADE FROM CALCULA_IDADE(:N, :D)", {{"N", n}, {"D", d}});
        EXPECT_EQ(idade.toInt(), c.idade) << c.nascimento << " on " << c.data;
        EXPECT_EQ(idade.toInt(), FuncaoGeral::AnosCompletos(n, d)) << c.nascimento << " on " << c.data;
    }
    // A missing date gives one row without an age.
    EXPECT_TRUE(db::scalar(tx, "SELECT IDADE FROM CALCULA_IDADE(NULL, CURRENT_DATE)").isNull());
    EXPECT_EQ(db::scalar(tx, "SELECT COUNT(*) FROM CALCULA_IDADE(NULL, CURRENT_DATE)").toInt(), 1);
}

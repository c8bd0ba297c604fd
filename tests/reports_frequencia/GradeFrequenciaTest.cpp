// The monthly attendance grid, text for text: both layouts, holidays of one
// year and of every year, weekends, long descriptions; the identification
// texts; the competence that selects the bonds of model 1.

#include "reports/employees/frequencia/GradeFrequencia.h"
#include "reports/employees/reports/TFrmFiltroRptFichaFrequencia2.h"
#include "reports/employees/reports/TFrmFiltroRptFrequencia.h"

#include <gtest/gtest.h>

namespace grade_frequencia_test {

using reports_employees::Feriado;
using reports_employees::TabelaFeriados;

QString u(int n)
{
    return QString(n, u'_');
}
QString b(int n)
{
    return QString(n, u' ');
}
// The line of day `d` (its rule follows it).
QString dia(const QStringList& g, int d, bool turnoUnico)
{
    return g.value((turnoUnico ? 3 : 5) + (d - 1) * 2);
}
QString duasLinhas(const QString& celula)
{
    return QString(b(5) + "|" + celula + "|").repeated(4);
}

TEST(GradeFrequencia, TwoShiftsLeapFebruaryExactly)
{
    // 2024-02-10 is a Saturday; 2024-02-13 carries a holiday of that year only.
    const TabelaFeriados f({{1, "13", "02", "2024", "CARNAVAL"}});
    const QStringList g = reports_employees::gradeFrequencia(2024, 2, false, false, f);
    ASSERT_EQ(g.size(), 1 + 4 + 29 * 2);
    EXPECT_EQ(g[0], u(88));
    EXPECT_EQ(g[1], "|D |" + b(18) + "MANHA" + b(18) + "|" + b(20) + "TARDE" + b(16) + "|");
    EXPECT_EQ(g[2], "|I |" + u(41) + "|" + u(41) + "|");
    EXPECT_EQ(g[3], "|A |Ent/H|  ASSINATURA  |Sai/H|  ASSINATURA  |Ent/H|  ASSINATURA  |Sai/H|  ASSINATURA  |");
    const QString regua = "|__|" + QString(u(5) + "|" + u(14) + "|").repeated(4);
    EXPECT_EQ(g[4], regua);
    EXPECT_EQ(dia(g, 1, false), "|1 |" + duasLinhas(b(14)));
    EXPECT_EQ(g[6], regua);
    EXPECT_EQ(dia(g, 10, false), "|10|" + duasLinhas("Sábado" + b(8)));
    EXPECT_EQ(dia(g, 11, false), "|11|" + duasLinhas("Domingo" + b(7)));
    // Marked in the two-shift grid with "Feriado" unticked.
    EXPECT_EQ(dia(g, 13, false), "|13|" + duasLinhas("CARNAVAL" + b(6)));
    EXPECT_EQ(dia(g, 29, false), "|29|" + duasLinhas(b(14)));
    EXPECT_EQ(g.last(), regua);
    // The dated holiday belongs to 2024 only.
    EXPECT_EQ(dia(reports_employees::gradeFrequencia(2025, 2, false, false, f), 13, false), "|13|" + duasLinhas(b(14)));
    EXPECT_EQ(reports_employees::gradeFrequencia(2025, 2, false, false, f).size(), 1 + 4 + 28 * 2);
}

TEST(GradeFrequencia, SingleShiftThirtyOneDaysHolidaysAndSaturday)
{
    // March 2024: the 2nd is a Saturday and a holiday of every year; the 25th has a
    // row of another year first, then the yearly one; the 20th a description longer than 64.
    const QString longa = QString("FERIADO MUNICIPAL DA EMANCIPACAO POLITICA E ADMINISTRATIVA DO MUNICIPIO");
    const TabelaFeriados f({{1, "02", "03", "", "PADROEIRA"},
                            {2, "25", "03", "2023", "SO EM 2023"},
                            {3, "25", "03", "", "DATA MAGNA"},
                            {4, "20", "03", "2024", longa}});
    const QStringList sem = reports_employees::gradeFrequencia(2024, 3, true, false, f);
    const QStringList com = reports_employees::gradeFrequencia(2024, 3, true, true, f);
    ASSERT_EQ(sem.size(), 1 + 2 + 31 * 2);
    ASSERT_EQ(com.size(), sem.size());
    EXPECT_EQ(sem[1], "|DIA |Entrada   |  ASSINATURA" + b(17) + "|Saída     |  ASSINATURA" + b(17));
    EXPECT_EQ(sem[2], "|" + u(4) + "|" + u(10) + "|" + u(29) + "|" + u(10) + "|" + u(29));
    const QString regua = "|" + u(4) + "|" + u(10) + "|" + u(29) + "|" + u(10) + "|" + u(29) + "|";
    const QString vazio = "|" + b(10) + "|" + b(29) + "|" + b(10) + "|" + b(29) + "|";
    EXPECT_EQ(dia(sem, 1, true), "|1   " + vazio);
    EXPECT_EQ(sem[4], regua);
    // Without "Feriado" a Saturday holiday prints "Sábado"; with it, the description line.
    const QString sabado = "|" + b(10) + "|Sábado" + b(23) + "|" + b(10) + "|Sábado" + b(23) + "|";
    EXPECT_EQ(dia(sem, 2, true), "|2   " + sabado);
    EXPECT_EQ(dia(com, 2, true), "|2   |PADROEIRA" + b(55) + "|");
    EXPECT_EQ(com[4 + 2], "|" + u(4) + "|" + u(81) + "|");
    // A row of another year met first no longer hides the yearly holiday.
    EXPECT_EQ(dia(com, 25, true), "|25  |DATA MAGNA" + b(54) + "|");
    // Printed whole: the closing bar moves right.
    EXPECT_EQ(dia(com, 20, true), "|20  |" + longa + "|");
    EXPECT_EQ(dia(com, 31, true), "|31  |" + b(10) + "|Domingo" + b(22) + "|" + b(10) + "|Domingo" + b(22) + "|");
}

TEST(GradeFrequencia, HolidayRowOfTheYearWinsOverTheYearlyOne)
{
    const TabelaFeriados f({{1, "07", "09", "", "INDEPENDENCIA"}, {9, "07", "09", "2024", "PONTO FACULTATIVO"}});
    EXPECT_EQ(f.descricao(QDate(2024, 9, 7)).value_or("-"), "PONTO FACULTATIVO");
    EXPECT_EQ(f.descricao(QDate(2025, 9, 7)).value_or("-"), "INDEPENDENCIA");
    EXPECT_FALSE(f.descricao(QDate(2024, 9, 8)).has_value());
    const TabelaFeriados soOutroAno({{1, "07", "09", "2023", "X"}});
    EXPECT_FALSE(soOutroAno.descricao(QDate(2024, 9, 7)).has_value());
}

TEST(GradeFrequencia, IdentificationTextsAndChecks)
{
    EXPECT_EQ(reports_employees::codigoNomeFicha("12", "SAUDE"), "0000012 SAUDE");
    EXPECT_EQ(reports_employees::empregadoFicha("12345", "ANA"), "12345   ANA");
    EXPECT_EQ(reports_employees::empregadoFicha("0000123", "ANA"), "0000123 ANA");
    EXPECT_EQ(reports_employees::cpfFicha("52998224725"), "529.982.247-25");
    const QString erro = "Preencha o mês e ano ano corretamente";
    EXPECT_EQ(reports_employees::validarMesAnoFrequencia("2024", ""), erro);
    EXPECT_EQ(reports_employees::validarMesAnoFrequencia("24", "01 - Janeiro"), erro);
    EXPECT_EQ(reports_employees::validarMesAnoFrequencia("20a4", "01 - Janeiro"), erro);
    EXPECT_EQ(reports_employees::validarMesAnoFrequencia("2024", "01 - Janeiro"), QString());
    EXPECT_EQ(reports_employees::dataPontoFichaFreq2(QDate(2024, 2, 3)), "03/02/24 - sáb");
    EXPECT_EQ(reports_employees::dataPontoFichaFreq2(QDate(2024, 1, 29)), "29/01/24 - seg");
    EXPECT_FALSE(reports_employees::validarDatasFichaFreq2({}, true, QDate(2024, 1, 1), false).isEmpty());
    EXPECT_FALSE(reports_employees::validarDatasFichaFreq2(QDate(), false, QDate(2024, 1, 1), false).isEmpty());
    EXPECT_TRUE(reports_employees::validarDatasFichaFreq2(QDate(2024, 2, 1), false, QDate(2024, 1, 1), false).isEmpty());
}

TEST(GradeFrequencia, ModelOneSelectsByTheChosenOrPreviousCompetence)
{
    struct Caso
    {
        int ano, mes;
        bool atual;
        const char* anoEsperado;
        const char* mesEsperado;
    };
    for (const Caso& c : {Caso{2024, 1, false, "2023", "12"}, Caso{2024, 1, true, "2024", "01"},
                          Caso{2024, 7, false, "2024", "06"}}) {
        reports_employees::OpcoesFreqIndv o;
        o.base.vinculos = {1};
        o.ano = c.ano;
        o.mes = c.mes;
        o.compAtual = c.atual;
        const data::ConsultaSelecao s = reports_employees::consultaFreqIndv(o);
        QString ano, mes;
        for (const auto& [n, v] : s.params) {
            if (n == "FQ_ANO")
                ano = v.toString();
            if (n == "FQ_MES")
                mes = v.toString();
        }
        EXPECT_EQ(ano, c.anoEsperado) << c.ano << c.mes << c.atual;
        EXPECT_EQ(mes, c.mesEsperado);
        EXPECT_TRUE(s.sql.endsWith(" ORDER BY F.NOME, VF.CD_FUNCIONA"));
    }
}

} // namespace grade_frequencia_test

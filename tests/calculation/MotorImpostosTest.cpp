// The tax routines through their outside signatures and the bases engine.

#include "ImpostosFixture.h"
#include "calculation/ImpostosMotor.h"

using namespace impostos_teste;

namespace {

struct Motor : FixtureImpostos
{
    Motor()
    {
        d.tabelas.irrf.push_back(VersaoIrrf{1, "2024", "02", M("189.59"), M("1903.98")});
        d.tabelas.itensIrrf.push_back(FaixaIrrf{1, 1, M("0"), M("2259.20"), M("0"), M("0")});
        DependenteImposto dep;
        dep.datNasc = QDate(2015, 1, 1);
        dep.irrf = dep.depSf = true;
        d.dependentes[1] = {dep, dep};
        DependenteImposto adulto;
        adulto.datNasc = QDate(1990, 1, 1);
        adulto.depSf = true;
        d.dependentes[7] = {adulto};
        t.eventos[1].acPmss = true;
        evento(13, "PM", '-', 'P').valor = M("11");
        linha("2024", "05", 'N', 1, "1234.5678", "30", "1234.5678", nullptr);
    }
    MotorImpostos motor()
    {
        const FolhasItens folhas = f;
        return MotorImpostos(t, d, [folhas](const QString& ano, const QString&) {
            FolhasItens r;
            for (auto it = folhas.porMatricula.cbegin(); it != folhas.porMatricula.cend(); ++it)
                for (const PayRow& p : *it)
                    if (p.anoRef == ano)
                        r.porMatricula[it.key()].push_back(p);
            return r;
        });
    }
};

TEST_F(Motor, AssinaturasDeFora)
{
    MotorImpostos m = motor();
    FuncaoGeral::MotorBases& bases = m;
    EXPECT_EQ(bases.DeducoesIRRF("1", kMat, "05", "N", "2024"), M("564.80"));      // the simplified discount over 2 x 189.59
    EXPECT_EQ(bases.BaseCalculoPMSS(kMat, "05", "2024", "N", 0), M("1234.56"));    // cut to cents
    EXPECT_EQ(m.NumDepend("1", "05", "2024", "S"), 2);
    EXPECT_EQ(m.NumDepend("", "05", "2024", "S"), 0);
    const QHash<std::int64_t, int> sf = m.NumDependCompetencia("05", "2024", "N");
    EXPECT_EQ(sf.value(1), 2);                                                    // two children under 14
    EXPECT_EQ(sf.value(7), 0);                                                    // 34 years old
    EXPECT_EQ(m.FaixaInss("05", "2024", kMat, "N", M("1412.01")), M("7.5")); // 105.9009 / 1,412.01
    EXPECT_EQ(m.TetoMaximoINSS("2025", "03"), M("951.63"));
    EXPECT_EQ(m.BasePMSS(), M("11"));
    EXPECT_THROW(bases.DeducoesIRRF("1", "9999999", "05", "N", "2024"), std::runtime_error);
}

} // namespace

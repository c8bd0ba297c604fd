// Court-data rules of a bond: pensioner only on a death, the commissioned-post
// quota warnings, the functional situation's item.

#include "../calculation/EntidadeCarga.h"
#include "employees/DadosTcmVinculo.h"

#include <gtest/gtest.h>

using namespace employees;

TEST(DadosTcm, PensionerOnlyOnADeathAndTheSituationItem)
{
    EXPECT_TRUE(PensionistaAceito("O - Morte", "0000123"));
    EXPECT_TRUE(PensionistaAceito("", ""));
    EXPECT_TRUE(PensionistaAceito("A - Aposentadoria", "  "));
    EXPECT_FALSE(PensionistaAceito("A - Aposentadoria", "0000123"));
    EXPECT_FALSE(PensionistaAceito("", "0000123"));

    const std::pair<const char*, int> itens[] = {{"1", 0}, {"3", 2}, {"", -1}, {"X", -1}, {"4", -1}, {"12", -1}};
    for (const auto& [s, i] : itens)
        EXPECT_EQ(ItemSituacaoFuncional(QString::fromLatin1(s)), i) << s;
}

TEST(DadosTcm, CommissionedPostQuotasOnlyWarn)
{
    calctest::EntidadeCarga e(0);
    e.tx.execute("UPDATE VINCULOS SET TIPO_VINCULO = '4' WHERE CODIGO = 1");
    e.tx.execute("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA) VALUES (9, 4000, 'B1', 100)");
    // Post 1 of organ 1: its first row (lowest CODIGO) is level 9 with five places; level 8 has one.
    e.tx.execute("INSERT INTO ORGAO_COMISSIONADOS (CODIGO, CD_ORGAO, CD_CARGO, CD_NIVSAL, QTDE) VALUES (5, 1, 1, 9, 5)");
    e.tx.execute("INSERT INTO ORGAO_COMISSIONADOS (CODIGO, CD_ORGAO, CD_CARGO, CD_NIVSAL, QTDE) VALUES (7, 1, 1, 8, 1)");
    auto bond = [&](const char* mat, int nivsal) {
        e.tx.execute("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, CD_NIVSAL, ORGAO, "
                     "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, "
                     "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
                     "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, "
                     "NIVEL) VALUES (:M, 1, 1, 1, :N, 1, 1, 1, 1, 1, 1, 150, 40, '2020-01-01', 'S', 'S', '001', '1', "
                     "'1', 'S', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N')",
                     {{"M", QString::fromLatin1(mat)}, {"N", nivsal}});
    };
    bond("0000001", 8);
    // A free level: no warning.
    VinculoComissionado v{QString(), "1", "S", "1", "1", "9"};
    EXPECT_FALSE(ValidaCargoComissionado(e.tx, v).has_value());
    // Level 8 full, but the post's places are its first row's five: no warning.
    v.nivsal = "8";
    EXPECT_FALSE(ValidaCargoComissionado(e.tx, v).has_value());
    // Full level and full post: warned.
    e.tx.execute("UPDATE ORGAO_COMISSIONADOS SET QTDE = 1 WHERE CODIGO = 5");
    EXPECT_EQ(ValidaCargoComissionado(e.tx, v), kMsgSemVagasCargo);
    // The bond being saved is not counted against itself.
    v.matricula = "0000001";
    EXPECT_FALSE(ValidaCargoComissionado(e.tx, v).has_value());
    // Not in the organ's grid; inactive, other kinds of bond and missing post give nothing.
    VinculoComissionado fora{QString(), "1", "S", "2", "1", "8"};
    e.tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (2, 'Outro', "
                 "'O', 1, '1', 'N')");
    EXPECT_EQ(ValidaCargoComissionado(e.tx, fora), kMsgCargoForaGrade);
    fora.ativo = "N";
    EXPECT_FALSE(ValidaCargoComissionado(e.tx, fora).has_value());
    fora.ativo = "S";
    fora.cargo.clear();
    EXPECT_FALSE(ValidaCargoComissionado(e.tx, fora).has_value());
    e.tx.execute("UPDATE VINCULOS SET TIPO_VINCULO = '2' WHERE CODIGO = 1");
    EXPECT_FALSE(ValidaCargoComissionado(e.tx, VinculoComissionado{QString(), "1", "S", "2", "1", "8"}).has_value());
}

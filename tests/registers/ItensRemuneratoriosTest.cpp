// Court remuneration items: the save's checks in their order.

#include "RegistersDb.h"

#include "registers/ItensRemuneratorios.h"

namespace {

using namespace registers;

class ItensRemuneratoriosTest : public regrules::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (auto [codigo, tipo] : {std::pair{1, "+"}, std::pair{2, "-"}})
            tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                       "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
                       "CLASSIFICACAO) values (:C, 'EVENTO', :T, 'M', 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'PD', 'N', 'N', "
                       "'N', 'N', 'N', 'O')",
                       {{"C", codigo}, {"T", tipo}});
    }
};

TEST_F(ItensRemuneratoriosTest, DebitMustBeUnclassifiedAndCourtCodeHasThreeCharacters)
{
    struct Caso
    {
        int evento;
        const char* classificacao;
        const char* cdTcm;
        std::optional<QString> esperado;
    } casos[] = {
        {2, "O", "123", kMsgClassificacaoDespesa},
        {2, "E", "123", kMsgClassificacaoDespesa},
        {2, "", "123", kMsgClassificacaoDespesa},
        {2, "B", "123", std::nullopt},
        {2, "O", "12", kMsgClassificacaoDespesa},   // the classification is asked first
        {1, "O", "12", kMsgCodigoTcm},
        {1, "B", "", kMsgCodigoTcm},
        {1, "E", "123", std::nullopt},
        {1, "B", "123", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(validarItemRemuneratorio(tx, c.evento, c.classificacao, c.cdTcm), c.esperado)
            << c.evento << c.classificacao << c.cdTcm;
}

TEST(ItensRemuneratoriosDescricao, ListsStoreTheirFirstLetterAndCourtCodeTakesThreeDigits)
{
    const RegisterDescription d = descricaoItensRemuneratorios();
    const FieldDescription* ext = d.field("TIPO_AMP_ER");
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->items.value(itemOfValue(*ext, "E")), "E-LEI ESTADUAL");
    EXPECT_EQ(storedValue(*ext, itemOfValue(*ext, "E")), "E");
    EXPECT_EQ(itemOfValue(*ext, "G"), -1);   // not a kind of extinction basis
    EXPECT_EQ(d.field("CD_TCM")->maxLength, 3);
    EXPECT_EQ(d.field("CD_TCM")->kind, ControlKind::Number);
    EXPECT_EQ(storedValue(*d.field("CLASSIFICACAO"), 2), "B");
}

} // namespace

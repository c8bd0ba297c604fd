// The Banco do Pará reasons' editor offscreen: the competence's instalments, a reason typed in
// lower case stored in upper case.
#include "ReportsFixture.h"

#include "loans/forms/TFrmEditarMotivoConsig.h"
#include "ui/DBEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace editor_teste {

struct Libera : ui::IPermissionGate
{
    QStringList pedidos;
    bool checarpermissoes(const QString& codigo, const QString& direito) override
    {
        pedidos << codigo + u':' + direito;
        return true;
    }
};

class EditorMotivos : public reports_fixture::BaseRelatorios
{
};

TEST_F(EditorMotivos, EditsTheReasonInUpperCase)
{
    for (const char* mat : {"0000001", "0000002"})
        exec(QStringLiteral("INSERT INTO CONSIG_REG (NOME, MATRICULA, VALOR, ANO_REF, MES_REF, CD_PROVENTO, EMPCONSIG, "
                            "MOTIVO, TIPOFOLHA) VALUES ('BANPARA', :M, 10, '2024', '05', 599, 'BANPARA', 'R', 'N')"),
             {{"M", QString::fromLatin1(mat)}});
    exec(QStringLiteral("INSERT INTO CONSIG_REG (NOME, MATRICULA, VALOR, ANO_REF, MES_REF, CD_PROVENTO, EMPCONSIG, "
                        "MOTIVO, TIPOFOLHA) VALUES ('BANPARA', '0000009', 10, '2024', '04', 599, 'BANPARA', 'R', 'N')"));
    Libera gate;
    ui::RegisterFormContext c = ui::RegisterFormContext::fromDm(dm, gate, QStringLiteral("T236730"));
    c.errorHandler = [](std::exception_ptr e) { std::rethrow_exception(e); };
    loans::forms::TFrmEditarMotivoConsig f(dm, c);
    f.abrir(QStringLiteral("202405"));
    f.resize(1366, 768);
    f.show();
    QApplication::processEvents();
    const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!keep.isEmpty())
        f.grab().save(keep + "/TFrmEditarMotivoConsig.png");
    EXPECT_FALSE(f.BTNnovo->isVisible());
    EXPECT_FALSE(f.BTNExcluir->isVisible());
    EXPECT_TRUE(f.BTNeditar->isVisible());
    EXPECT_EQ(f.EdMatricula->text(), "0000001");
    EXPECT_EQ(dm.dataset(QStringLiteral("IBQConsigReg")).recordCount(), 2);

    f.BTNeditar->click();
    f.EdMotivo->clear();
    QTest::keyClicks(f.EdMotivo, QStringLiteral("sem margem"));
    f.BTNSalvar->click();
    EXPECT_EQ(gate.pedidos, QStringList{"T236730:EDITAR"});
    EXPECT_EQ(db::scalar(dm.VADIravid, QStringLiteral("SELECT MOTIVO FROM CONSIG_REG WHERE MATRICULA = '0000001'"))
                  .toString()
                  .toStdString(),
              "SEM MARGEM");
}

} // namespace editor_teste

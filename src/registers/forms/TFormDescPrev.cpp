#include "registers/forms/TFormDescPrev.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "registers/TabelasImpostos.h"

namespace registers::forms {

TFormDescPrev::TFormDescPrev(RegisterEnv env, QWidget* parent)
    : TfrmTabelaVigencia(descricaoDescPrev(), std::move(env), parent)
{
    // The key is given by the database on insert.
    chaveDoBanco(0, QStringLiteral("CODIGO"));
    if (ds::Dataset* d = dataset(0); d && d->isActive())
        d->last();
}

void TFormDescPrev::BTNnovoClick()
{
    run([this] { novaLinhaVigencia(); });
}

void TFormDescPrev::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        bool inserido = false;
        if (!salvarLinha({QStringLiteral("MINIMO"), QStringLiteral("MAXIMO"), QStringLiteral("MES_VIRG"),
                          QStringLiteral("ANO_VIRG"), QStringLiteral("PATR_PERC"), QStringLiteral("SERV_PERC")},
                         &inserido))
            return;
        if (!inserido) {
            // One ceiling per version: the edited band's, when it has one.
            const db::Value codigo = d->fieldByName(QStringLiteral("CODIGO")).value();
            const ds::Field& teto = d->fieldByName(QStringLiteral("TETOMAX"));
            if (!teto.isNull()) {
                copiarTetoDaVersao(dm().VADIravid, d->fieldByName(QStringLiteral("ANO_VIRG")).asString(),
                                   d->fieldByName(QStringLiteral("MES_VIRG")).asString(), teto.value());
                dm().commitRetaining();
                rereadAndLocate(0, {codigo});
            }
        }
        copiarTetoMaximoVinculos(dm().VADIravid);
        dm().commitRetaining();
    });
}

void TFormDescPrev::BTNExcluirClick()
{
    run([this] {
        if (!deleteRecord())
            return;
        copiarTetoMaximoVinculos(dm().VADIravid);
        dm().commitRetaining();
    });
}

} // namespace registers::forms

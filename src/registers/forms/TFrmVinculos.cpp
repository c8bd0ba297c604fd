#include "registers/forms/TFrmVinculos.h"

#include "data/TDMSAGRESPI.h"
#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "registers/Vinculos.h"
#include "ui/DataSource.h"
#include "ui/ValidarFormulario.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace registers::forms {

TFrmVinculos::TFrmVinculos(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoVinculos(env.uf), env, parent)
{
    m_ce = uf() == QLatin1String("CE");
    if (QWidget* vinculo = control(QStringLiteral("CD_VINCULO_SAGRES_PI"))) {
        LSituacaoSagres = new QLabel(vinculo->parentWidget());
        LSituacaoSagres->setObjectName(QStringLiteral("LSituacaoSagres"));
        if (auto* form = qobject_cast<QFormLayout*>(vinculo->parentWidget()->layout()))
            form->addRow(QString(), LSituacaoSagres);
        connect(dataSource(0), &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
            if (!f || f->name() == QLatin1String("CD_VINCULO_SAGRES_PI"))
                showSagresBond();
        });
    }
    // A new bond type of the own scheme starts with "Calcular Patronal ?" ticked:
    // without it the guides leave its bonds out of the employer share. Ticked
    // when the regime is chosen, so the clerk may still untick it.
    connect(dataSource(0), &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f || f->name() != QLatin1String("REG_PREV"))
            return;
        ds::Dataset* tipo = dataset(0);
        const QString reg = regPrevGravado(f->asString());
        const bool mudou = reg != m_regPrevNovo;
        m_regPrevNovo = reg;
        if (!mudou || tipo->state() != ds::DatasetState::Insert)
            return;
        if (reg == QLatin1String("2") || reg == QLatin1String("3"))
            tipo->fieldByName(QStringLiteral("DESC_PTR")).setAsString(QStringLiteral("S"));
    });
    connect(dataset(0), &ds::Dataset::currentRowChanged, this, [this] {
        if (!dataset(0)->isEditing())
            run([this] { loadCourtRow(); });
    });
    run([this] {
        loadCourtRow();
        showSagresBond();
    });
}

void TFrmVinculos::loadCourtRow()
{
    if (!m_ce)
        return;
    ds::Dataset* tipo = dataset(0);
    ds::Dataset* tcm = dataset(1);
    tcm->setSql(QStringLiteral("SELECT * FROM VINCULOS_TCMCE WHERE CD_VINCULO = :CD_VINCULO order by codigo desc"));
    const bool has = tipo->isActive() && !tipo->isEmpty();
    tcm->setParam(QStringLiteral("CD_VINCULO"), has ? tipo->fieldByName(QStringLiteral("CODIGO")).value() : db::Value());
    tcm->open();
}

void TFrmVinculos::showSagresBond()
{
    if (!LSituacaoSagres || !env().sagresPi)
        return;
    QString text;
    run([&] {
        ds::Dataset* tipo = dataset(0);
        if (!tipo->isActive() || tipo->isEmpty())
            return;
        const db::Value codigo = tipo->fieldByName(QStringLiteral("CD_VINCULO_SAGRES_PI")).value();
        if (codigo.isNull())
            return;
        ds::Dataset& aux = env().sagresPi->dataset(QStringLiteral("IBQaux"));
        aux.setParam(QStringLiteral("CODIGO"), codigo);
        aux.close();
        aux.open();
        if (aux.isEmpty())
            return;
        const bool base = aux.fieldByName(QStringLiteral("VENCIMENTO_BASE")).asString().trimmed() == QLatin1String("S");
        text = aux.fieldByName(QStringLiteral("SIT_FUNCIONAL")).asString() + QStringLiteral("   Vencimento base: ")
            + (base ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    });
    LSituacaoSagres->setText(text);
}

void TFrmVinculos::BTNnovoClick()
{
    run([this] {
        choosePage(QStringLiteral("Dados Básicos"));
        if (!newRecord())
            return;
        m_regPrevNovo = regPrevGravado(dataset(0)->fieldByName(QStringLiteral("REG_PREV")).asString());
        if (m_ce)
            dataset(1)->append();
        focusField(QStringLiteral("NOME"));
    });
}

void TFrmVinculos::BTNeditarClick()
{
    run([this] {
        if (!editCurrent())
            return;
        if (m_ce) {
            loadCourtRow();
            ds::Dataset* tcm = dataset(1);
            if (tcm->isEmpty())
                tcm->append();
            else
                tcm->edit();
        }
        choosePage(QStringLiteral("Dados Básicos"));
        focusField(QStringLiteral("NOME"));
    });
}

void TFrmVinculos::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* tipo = dataset(0);
        if (!tipo->isEditing())
            return;
        dataSource(0)->updateRecord();
        ds::Dataset* tcm = m_ce ? dataset(1) : nullptr;
        if (tcm && tcm->isEditing())
            dataSource(1)->updateRecord();

        // 1. The screen into the record.
        ds::Field& regPrev = tipo->fieldByName(QStringLiteral("REG_PREV"));
        const QString reg = regPrevGravado(regPrev.asString());
        if (reg.isEmpty())
            regPrev.clear();
        else
            regPrev.setAsString(reg);
        for (const char* box : {"CONSIGNA", "INFSEFIP", "RAIS", "DESC_RAT", "DESC_PTR", "CALC_FGTS", "AUTONOMO"}) {
            ds::Field& f = tipo->fieldByName(QString::fromLatin1(box));
            if (f.asString().trimmed() != QLatin1String("S"))
                f.setAsString(QStringLiteral("N"));
        }
        tipo->fieldByName(QStringLiteral("LICITACAO")).setAsString(QStringLiteral("N"));
        // The SEFIP category is asked only of a type whose bonds go to SEFIP.
        tipo->fieldByName(QStringLiteral("CATEGORIA"))
            .setRequired(tipo->fieldByName(QStringLiteral("INFSEFIP")).asString().trimmed() == QLatin1String("S"));

        // 2. The required fields of the type and, for CE, of its court row.
        if (!validarFormulario(*tipo, {QStringLiteral("CODIGO")}))
            return;
        if (tcm && tcm->isEditing()
            && !validarFormulario(*tcm, {QStringLiteral("CODIGO"), QStringLiteral("CD_VINCULO")}))
            return;

        // 3. Post, the court row with the type's code, commit.
        tipo->post();
        const db::Value codigo = tipo->fieldByName(QStringLiteral("CODIGO")).value();
        if (tcm && tcm->isEditing()) {
            tcm->fieldByName(QStringLiteral("CD_VINCULO")).setValue(codigo);
            tcm->post();
        }
        dm().commitRetaining();
        rereadAndLocate(0, {codigo});
        loadCourtRow();
        BTNnovo->setFocus();
    });
}

void TFrmVinculos::BTNCancelarClick()
{
    run([this] {
        if (m_ce && dataset(1)->isEditing())
            dataset(1)->cancel();
        cancelRecord();
        loadCourtRow();
    });
}

void TFrmVinculos::BTNExcluirClick()
{
    run([this] {
        ds::Dataset* tipo = dataset(0);
        if (!context().gate->checarpermissoes(context().codigoform, description().rightDelete))
            return;
        if (!tipo->isActive() || tipo->isEmpty())
            return;
        // At once, without a question: the type and the court row shown with it.
        if (m_ce && dataset(1)->isActive() && !dataset(1)->isEmpty())
            dataset(1)->remove();
        tipo->remove();
        dm().commitRetaining();
        loadCourtRow();
    });
}

} // namespace registers::forms

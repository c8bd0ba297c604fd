#include "registers/forms/TFrmIR_TCM_CE.h"

#include "registers/Cargos.h"
#include "registers/ItensRemuneratorios.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"

namespace registers::forms {

namespace {

QString nomeformAtual(const RegisterEnv& env)
{
    return env.context.nomeform ? *env.context.nomeform : QString();
}

} // namespace

TFrmIR_TCM_CE::TFrmIR_TCM_CE(RegisterEnv env, QWidget* parent)
    : TFrmIR_TCM_CE(nomeformAtual(env), std::move(env), parent)
{
}

TFrmIR_TCM_CE::TFrmIR_TCM_CE(QString anterior, RegisterEnv&& env, QWidget* parent)
    : TfrmCadastro(descricaoItensRemuneratorios(), std::move(env), parent), m_anterior(std::move(anterior))
{
    connect(this, &QDialog::finished, this, [this] { restaurarNomeform(); });
    // The database's trigger gives the key when the record is inserted.
    setFilledOnPost(0, {QStringLiteral("CODIGO")});

    // The event handed over by the event register: its current record.
    db::Value evento;
    if (m_anterior == QLatin1String("FProventos") && dm().hasDataset(QStringLiteral("tblProventos"))) {
        ds::Dataset& p = dm().dataset(QStringLiteral("tblProventos"));
        if (p.isActive() && !p.isEmpty())
            evento = p.fieldByName(QStringLiteral("CODIGO")).value();
    }
    run([&] { mostrarEvento(evento); });
}

TFrmIR_TCM_CE::~TFrmIR_TCM_CE()
{
    restaurarNomeform();
}

void TFrmIR_TCM_CE::restaurarNomeform()
{
    if (m_restaurado)
        return;
    m_restaurado = true;
    if (context().nomeform)
        *context().nomeform = m_anterior;
}

void TFrmIR_TCM_CE::mostrarEvento(const db::Value& evento, const db::Value& codigo)
{
    m_evento = evento;
    ds::Dataset* d = dataset(0);
    if (d->isActive())
        d->close();
    d->setSql(kSqlItensDoEvento);
    d->clearParams();
    // A null event matches no record.
    d->setParam(QStringLiteral("CD_PROVENTO"), evento.isNull() ? db::Value(std::int64_t(-1)) : evento);
    d->open();
    // The insert hands back the key the database's trigger gave the record.
    ds::UpdateSql u = d->updateSql();
    if (!u.insertSql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive)) {
        u.insertSql += QStringLiteral(" RETURNING CODIGO");
        d->setUpdateSql(u);
    }
    d->fieldByName(QStringLiteral("CODIGO")).setRequired(false);
    if (!codigo.isNull())
        d->locate(QStringLiteral("CODIGO"), codigo);
    exibedados();
}

void TFrmIR_TCM_CE::exibedados()
{
    refreshNames(0);
}

void TFrmIR_TCM_CE::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        const auto erro = validarItemRemuneratorio(dm().VADIravid, d->fieldByName(QStringLiteral("CD_PROVENTO")).value(),
                                                   d->fieldByName(QStringLiteral("CLASSIFICACAO")).asString(),
                                                   d->fieldByName(QStringLiteral("CD_TCM")).asString());
        if (erro) {
            messages().show(kTituloErro, *erro, data::MessageSink::Icon::Error);
            return;
        }
        const bool novo = d->state() == ds::DatasetState::Insert;
        if (!saveCurrent())
            return;
        if (novo)
            mostrarEvento(d->fieldByName(QStringLiteral("CD_PROVENTO")).value(), d->fieldByName(QStringLiteral("CODIGO")).value());
    });
}

void TFrmIR_TCM_CE::BTNLocalizarClick()
{
    ds::Dataset* d = dataset(0);
    if (!d || d->isEditing())
        return;
    run([&] {
        const auto escolhido = runSearch(description().searchList, description().searchKey);
        if (!escolhido || escolhido->isNull())
            return;
        const db::Value evento = db::scalar(dm().VADIravid, QStringLiteral("SELECT CD_PROVENTO FROM IR_TCM_CE WHERE CODIGO = :CODIGO"),
                                            {{QStringLiteral("CODIGO"), *escolhido}});
        if (!evento.isNull())
            mostrarEvento(evento, *escolhido);
    });
}

} // namespace registers::forms

/*
 * Builds and runs the modal register of one person's dependants on top of TfrmCadastro: a
 * description of the fields, a query bound to that person, and the rules applied before a row is
 * stored. The constructor takes the name of the form in front, opens the list and ties the alimony
 * group to the dependant type; the button handlers then work on dataset(0) inside run. A save pads
 * the bank data, checks the alimony codes, then the form, and only then stores. Finishing or
 * destroying the form gives the earlier name back, once.
 */
#include "employees/forms/TfDependente.h"

#include "employees/CadastroFuncionario.h"
#include "employees/Dependentes.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "ui/ValidarFormulario.h"

#include <QEvent>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace employees::forms {

using namespace registers;

namespace {

// Serves both as the group caption of the alimony fields and as the title by which the constructor
// finds their box, so the two uses must stay the same text.
const QString kGrupoPensao = QStringLiteral("Pensão Alimentícia");

RegisterDescription descricaoDependente()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TfDependente");
    d.caption = QStringLiteral("Cadastro de Dependentes");
    d.nomeform = QStringLiteral("FDependente");
    d.codigoform = QStringLiteral("P7820030");
    SourceDescription s;
    s.dataset = QStringLiteral("TblDependentes");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("NOME"), QStringLiteral("Nome")},
                 {QStringLiteral("PARENTE"), QStringLiteral("Parentesco")},
                 {QStringLiteral("DAT_NASC"), QStringLiteral("Nascimento")}};
    s.formCheck = false;           // the save runs it itself, after the alimony check
    s.rereadAfterInsert = false;   // the save reads the list again and shows the last
    s.openOnStart = false;         // the person's dependants, opened by the form
    d.sources = {s};

    // Captions go through fromUtf8 because they carry accents; the field names are plain ASCII.
    auto f = [](const char* field, const char* caption, ControlKind kind, const QString& group = {}) {
        FieldDescription x{QString::fromLatin1(field), QString::fromUtf8(caption), kind};
        x.group = group;
        return x;
    };
    FieldDescription sexo = f("SEXO", "Sexo", ControlKind::Radio);
    sexo.items = {QStringLiteral("Masculino"), QStringLiteral("Feminino")};
    sexo.values = {QStringLiteral("M"), QStringLiteral("F")};
    sexo.otherItem = 1;
    FieldDescription tipo = f("TIPO_DEP", "Tipo de Dependente", ControlKind::List);
    tipo.items = ItensTipoDependente();
    tipo.storeChars = 2;
    // The mask leaves a dash in the text, which is why eventFilter strips everything but digits
    // before it checks the number.
    FieldDescription cpf = f("CPF", "CPF", ControlKind::Masked);
    cpf.mask = QStringLiteral("999999999-99");
    FieldDescription rg = f("RG", "RG", ControlKind::Number);
    rg.maxLength = 20;
    FieldDescription idade = f("IDADE_IRRF", "Idade IRRF", ControlKind::Number);
    FieldDescription provento = f("CD_PROVENTO", "Provento de pensão alimentícia", ControlKind::Code, kGrupoPensao);
    provento.searchList = QStringLiteral("cdsFindProventos");
    provento.nameSql = QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :CODIGO");
    FieldDescription desconto = f("CD_DESCONTO", "Desconto de pensão alimentícia", ControlKind::Code, kGrupoPensao);
    desconto.searchList = QStringLiteral("cdsFindProventos");
    // Earnings and deductions are both rows of PROVENTOS, so the two codes share one search list
    // and one name query.
    desconto.nameSql = provento.nameSql;
    // This code is a bond registration, not a person's number: it is searched by MATRICULA, and
    // the name is reached by joining the bond to FUNCIONARIO through CD_FUNCIONA.
    FieldDescription pensionista = f("MATRICULA_PENSIONISTA", "Matrícula do pensionista", ControlKind::Code, kGrupoPensao);
    pensionista.searchList = QStringLiteral("cdsFindVincFunc");
    pensionista.searchKey = QStringLiteral("MATRICULA");
    pensionista.nameSql = QStringLiteral("SELECT F.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F "
                                         "ON F.MATRICULA = V.CD_FUNCIONA WHERE V.MATRICULA = :CODIGO");
    d.fields = {f("NOME", "Nome", ControlKind::Text),
                f("PARENTE", "Parentesco", ControlKind::Text),
                sexo,
                f("DAT_NASC", "Data de Nascimento", ControlKind::Date),
                tipo,
                f("IRRF", "IRRF", ControlKind::Check),
                idade,
                f("DEP_SF", "SF", ControlKind::Check),
                f("DTA_VENC_SF", "Vencimento SF", ControlKind::Date),
                cpf,
                rg,
                f("DTA_INCLUSAO", "Data de Inclusão", ControlKind::Date),
                provento,
                desconto,
                pensionista,
                f("BANCO", "Banco", ControlKind::Number, kGrupoPensao),
                f("AGENCIA", "Agência", ControlKind::Number, kGrupoPensao),
                f("CONTA", "Conta", ControlKind::Number, kGrupoPensao)};
    d.focusOnNew = QStringLiteral("NOME");
    d.focusOnEdit = QStringLiteral("NOME");
    d.deleteQuestion = kMsgExcluirDependente;
    d.deleteTitle = kTituloExcluirDependente;
    d.olderKeys = true;
    d.width = 720;
    d.height = 640;
    return d;
}

// Copies the name of the form in front, or gives an empty string when the context keeps none.
QString nomeformAtual(const registers::forms::RegisterEnv& env)
{
    return env.context.nomeform ? *env.context.nomeform : QString();
}

} // namespace

// Delegates so that the current nomeform is copied before the base is built with env. The
// std::move here only makes a reference, since the private constructor takes env by rvalue
// reference; the order in which the arguments are evaluated therefore does not matter.
TfDependente::TfDependente(registers::forms::RegisterEnv env, std::int64_t pessoa, const QString& nomePessoa,
                           const QString& operador, QWidget* parent)
    : TfDependente(nomeformAtual(env), std::move(env), pessoa, nomePessoa, operador, parent)
{
}

TfDependente::TfDependente(QString anterior, registers::forms::RegisterEnv&& env, std::int64_t pessoa,
                           const QString& nomePessoa, const QString& operador, QWidget* parent)
    : TfrmCadastro(descricaoDependente(), std::move(env), parent), m_pessoa(pessoa), m_anterior(std::move(anterior))
{
    setWindowTitle(QStringLiteral("Cadastro dos Dependentes de ") + nomePessoa);
    // When no box has this title m_pensao stays null and mostrarPensao does nothing.
    for (QGroupBox* g : findChildren<QGroupBox*>())
        if (g->title() == kGrupoPensao)
            m_pensao = g;

    btnCorrige = new QPushButton(QStringLiteral("Corrigir Dep"), Panel4);
    btnCorrige->setObjectName(QStringLiteral("btnCorrige"));
    if (Panel4->layout())
        Panel4->layout()->addWidget(btnCorrige);
    btnCorrige->setVisible(operador == QLatin1String("root"));
    connect(btnCorrige, &QPushButton::clicked, this, &TfDependente::btnCorrigeClick);
    // Kept as the program always had it: built but shown nowhere.
    btnCorrige2 = new QPushButton(QStringLiteral("Corrigir Dep 2"), Panel4);
    btnCorrige2->setObjectName(QStringLiteral("btnCorrige2"));
    btnCorrige2->setVisible(false);
    connect(btnCorrige2, &QPushButton::clicked, this, &TfDependente::btnCorrige2Click);

    if (QWidget* c = control(QStringLiteral("CPF")))
        c->installEventFilter(this);
    // A null field stands for a change of the whole record. Changes to fields other than the type
    // cannot alter the alimony group and are ignored.
    connect(dataSource(0), &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f || f->name() == QLatin1String("TIPO_DEP"))
            mostrarPensao();
    });
    connect(dataset(0), &ds::Dataset::currentRowChanged, this, [this] { mostrarPensao(); });
    // Gives the name back as soon as the dialog ends; the destructor repeats the call for a form
    // that never finished, and m_restaurado makes the second one harmless.
    connect(this, &QDialog::finished, this, [this] { restaurarNomeform(); });

    run([this] {
        ds::Dataset* d = dataset(0);
        d->setSql(QStringLiteral("SELECT * FROM DEPENDENTES WHERE COD_FUNCIO = :COD_FUNCIO ORDER BY NOME"));
        d->clearParams();
        d->setParam(QStringLiteral("COD_FUNCIO"), db::Value(m_pessoa));
        d->open();
        d->first();
        mostrarPensao();
    });
}

TfDependente::~TfDependente()
{
    // A row still being edited is cancelled before the close, so a half-typed dependant is dropped
    // explicitly.
    if (ds::Dataset* d = dataset(0); d && d->isActive()) {
        if (d->isEditing())
            d->cancel();
        d->close();
    }
    restaurarNomeform();
}

void TfDependente::restaurarNomeform()
{
    // Restoring twice could overwrite a name that another form put there after this one ended.
    if (m_restaurado)
        return;
    m_restaurado = true;
    if (context().nomeform)
        *context().nomeform = m_anterior;
}

void TfDependente::mostrarPensao()
{
    if (!m_pensao)
        return;
    ds::Dataset* d = dataset(0);
    // A closed or empty list counts as no alimony, so the group is hidden and TIPO_DEP is not read
    // without a row.
    const bool pensao = d && d->isActive() && !d->isEmpty()
                        && EhPensaoAlimenticia(d->fieldByName(QStringLiteral("TIPO_DEP")).asString());
    m_pensao->setVisible(pensao);
}

void TfDependente::lerDependentes()
{
    ds::Dataset* d = dataset(0);
    // Closing and opening runs the query again with the SQL and COD_FUNCIO set by the constructor.
    d->close();
    d->open();
    d->last();
    mostrarPensao();
}

void TfDependente::BTNnovoClick()
{
    run([this] {
        // newRecord can refuse; the owner is then not set, as there is no new row to hold it.
        if (!newRecord())
            return;
        dataset(0)->fieldByName(QStringLiteral("COD_FUNCIO")).setValue(db::Value(m_pessoa));
        mostrarPensao();
    });
}

void TfDependente::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        auto campo = [d](const char* n) -> ds::Field& { return d->fieldByName(QString::fromLatin1(n)); };
        // Set on every save, edits included, so the row stored belongs to the person the form was
        // opened for.
        campo("COD_FUNCIO").setValue(db::Value(m_pessoa));
        // Pads only what was filled in: a blank bank, branch or account stays blank instead of
        // becoming a padded value.
        for (auto [nome, padding] : {std::pair{"BANCO", &BancoGravado}, std::pair{"AGENCIA", &AgenciaGravada},
                                     std::pair{"CONTA", &ContaGravada}}) {
            const QString v = campo(nome).asString();
            if (!v.trimmed().isEmpty())
                campo(nome).setAsString(padding(v));
        }
        if (EhPensaoAlimenticia(campo("TIPO_DEP").asString())) {
            // A new dependant may have no code yet; it is then passed as nullopt, otherwise as the
            // number of the row being checked.
            const db::Value codigo = campo("CODIGO").value();
            const auto recusa = verificaPensionista(dm().VADIravid, m_pessoa,
                                                    codigo.isNull() ? std::nullopt : std::optional(codigo.toInt()),
                                                    campo("CD_PROVENTO").value(), campo("CD_DESCONTO").value());
            // The refusal leaves the row in edit, with what was typed, for the operator to
            // correct.
            if (recusa) {
                messages().show(data::kAttentionTitle, *recusa, data::MessageSink::Icon::Warning);
                return;
            }
        }
        if (!validarFormulario(*d, {QStringLiteral("CODIGO")}))
            return;
        // The state decides, read at save time, whether the inclusion date is required.
        const QString uf = db::scalar(dm().VADIravid, QStringLiteral("SELECT FIRST 1 UF FROM PARAMS_SYSTEM")).toString();
        campo("DTA_INCLUSAO").setRequired(InclusaoObrigatoria(uf));
        // Read before saveRecord, because a stored row is no longer in the Insert state. Only an
        // inserted row makes the list be read again; an edited one stays current.
        const bool novo = d->state() == ds::DatasetState::Insert;
        if (!saveRecord())
            return;
        if (novo)
            lerDependentes();
        BTNnovo->setFocus();
        mostrarPensao();
    });
}

void TfDependente::BTNCancelarClick()
{
    run([this] {
        cancelRecord();
        if (ds::Dataset* d = dataset(0); d && d->isActive())
            d->last();
        BTNnovo->setFocus();
        mostrarPensao();
    });
}

void TfDependente::btnCorrigeClick()
{
    run([this] {
        const auto falhas = CorrigirDependentes(dm().VADIravid);
        if (!falhas.empty()) {
            QString texto = QStringLiteral("Não foi possível excluir os dependentes:");
            // The code is filled in first and the two texts together: with a single two-argument
            // arg, a percent sign followed by a digit inside the name is not taken for a place to
            // fill.
            for (const auto& f : falhas)
                texto += QStringLiteral("\r%1 - %2: %3").arg(f.codigo).arg(f.nome.trimmed(), f.erro);
            messages().show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
        }
        // Read again even when some deletions failed, since others may have gone through.
        lerDependentes();
    });
}

void TfDependente::btnCorrige2Click()
{
    run([this] {
        // Unlike btnCorrigeClick, which passes no person, this correction is given the person of
        // the form.
        CorrigirDependentesMesmoNascimento(dm().VADIravid, m_pessoa);
        lerDependentes();
    });
}

bool TfDependente::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == control(QStringLiteral("CPF"))) {
        ds::Dataset* d = dataset(0);
        if (d && d->isEditing()) {
            // A field holding just the mask's dash becomes empty here and raises no warning; the
            // CPF may be left out. The check warns and returns the focus, while the save does not
            // call it.
            const QString cpf = d->fieldByName(QStringLiteral("CPF")).asString().remove(QRegularExpression(QStringLiteral("\\D")));
            if (!cpf.isEmpty() && !TDm::validarcpf(cpf)) {
                messages().show(data::kAppTitle, kMsgCpfInvalido, data::MessageSink::Icon::Warning);
                static_cast<QWidget*>(watched)->setFocus();
            }
        }
    }
    return TfrmCadastro::eventFilter(watched, event);
}

void AbrirDependentes(registers::forms::RegisterEnv env, std::int64_t pessoa, const QString& nomePessoa,
                      const QString& operador, QWidget* parent)
{
    // The form lives on the stack, so by the time this function returns its destructor has closed
    // the list and the previous name is back in the context.
    TfDependente form(std::move(env), pessoa, nomePessoa, operador, parent);
    form.exec();
}

} // namespace employees::forms

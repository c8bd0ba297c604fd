#include "courts/forms/TfrmDiariasSagresPA.h"

#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "ui/FuncaoGeralTela.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace courts::forms {

using registers::ControlKind;
using registers::FieldDescription;

namespace diarias_sagrespa_impl {

const QString kDataset = QStringLiteral("TdmSagres.IBQDIARIAS_SAGRESPA");
const QString kTodas = QStringLiteral("select * from diarias_sagrespa");
// The registration reaches the statement as a bound text, whatever it holds.
const QString kDaMatricula = QStringLiteral("select * from diarias_sagrespa where matricula = :MATRICULA");
const QString kNome = QStringLiteral("select f.nome, vf.matricula from funcionario f, vinculos_funcionario vf "
                                     "where vf.cd_funciona = f.matricula and vf.matricula = :MATRICULA");

FieldDescription campo(const char* field, const char* caption, ControlKind kind)
{
    FieldDescription f;
    f.field = QString::fromLatin1(field);
    f.caption = QString::fromUtf8(caption);
    f.kind = kind;
    f.group = QStringLiteral("Dados do Básicos");
    return f;
}

} // namespace diarias_sagrespa_impl

using namespace diarias_sagrespa_impl;

registers::RegisterDescription descricaoDiariasSagresPA()
{
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TfrmDiariasSagresPA");
    d.caption = QStringLiteral("Cadastro de Diárias Sagres Para");
    registers::SourceDescription s;
    s.dataset = kDataset;
    s.listSql = kTodas;
    s.keys = {QStringLiteral("CODIGO")};
    d.sources = {s};
    FieldDescription motivo = campo("MOTIVO", "Motivo*", ControlKind::Memo);
    motivo.maxLength = 100;
    FieldDescription matricula = campo("MATRICULA", "Funcionário (Use F2 para pesquisar)*", ControlKind::Text);
    matricula.maxLength = 8;
    d.fields = {matricula,
                campo("DTA_PAGAMENTODIARIA", "Data do pagamento*", ControlKind::Date),
                campo("VALOR", "Valor da Diária*", ControlKind::Money),
                campo("NUM_ATO", "Número do Ato*", ControlKind::UpperText),
                campo("DTA_ATO", "Data do Ato*", ControlKind::Date),
                campo("DESTINO", "Destino*", ControlKind::UpperText),
                campo("DTAINIPERIODO", "Início do Período*", ControlKind::Date),
                campo("DTAFIMPERIODO", "Fim do Período*", ControlKind::Date),
                motivo};
    d.focusOnNew = QStringLiteral("MATRICULA");
    d.focusOnEdit = QStringLiteral("MATRICULA");
    d.searchList = QStringLiteral("CDSFindDiariasSagresPA");
    d.searchKey = QStringLiteral("MATRICULA");
    d.width = 640;
    d.height = 520;
    return d;
}

TfrmDiariasSagresPA::TfrmDiariasSagresPA(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoDiariasSagresPA(), std::move(env), parent)
{
    const std::pair<const char*, const char*> dicas[] = {
        {"MATRICULA", "Tecle F2 e escolha o funcionário desejado"},
        {"DTA_PAGAMENTODIARIA", "Informe a data do Pagamento da Diária"},
        {"VALOR", "Informe o Valor da Diária"},
        {"NUM_ATO", "Informe o Número do Ato"},
        {"DTA_ATO", "Informe a data do ato "},
        {"DESTINO", "Informe o destino da Viagem  "},
        {"DTAINIPERIODO", "Início da Diária"},
        {"DTAFIMPERIODO", "Fim da Diária"},
        {"MOTIVO", "Motivo da liberação das diárias."}};
    for (const auto& [field, dica] : dicas)
        if (QWidget* w = control(QString::fromLatin1(field)))
            w->setToolTip(QString::fromUtf8(dica));

    // The borderless box with the person's name beside the registration.
    m_matricula = qobject_cast<QLineEdit*>(control(QStringLiteral("MATRICULA")));
    LNome = new QLabel(this);
    LNome->setObjectName(QStringLiteral("LNome"));
    if (m_matricula) {
        m_matricula->setObjectName(QStringLiteral("DBEfuncionario"));
        m_matricula->setMaximumWidth(110);
        if (auto* pai = m_matricula->parentWidget())
            if (auto* form = pai->layout()) {
                auto* linha = new QWidget(pai);
                auto* h = new QHBoxLayout(linha);
                h->setContentsMargins(0, 0, 0, 0);
                form->replaceWidget(m_matricula, linha);
                h->addWidget(m_matricula);
                h->addWidget(LNome, 1);
            }
        ui::aoPressionarF2(m_matricula, [this] { pesquisaFuncionario(); });
    }
    m_motivo = qobject_cast<QPlainTextEdit*>(control(QStringLiteral("MOTIVO")));
    if (m_motivo) {
        m_motivo->setObjectName(QStringLiteral("DBMemo1"));
        m_motivo->installEventFilter(this);
    }
    exibefuncionario();
}

bool TfrmDiariasSagresPA::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the reason goes to "Salvar".
    if (watched == m_motivo && event->type() == QEvent::FocusOut && BTNSalvar && BTNSalvar->isEnabled())
        BTNSalvar->setFocus();
    return TfrmCadastro::eventFilter(watched, event);
}

void TfrmDiariasSagresPA::exibefuncionario()
{
    ds::Dataset* d = dataset(0);
    const QString matricula = d && d->isActive() && !d->isEmpty()
                                  ? d->fieldByName(QStringLiteral("MATRICULA")).asString().trimmed()
                                  : QString();
    QString nome;
    if (!matricula.isEmpty())
        run([&] {
            nome = FuncaoGeral::FindBySql(FuncaoGeral::ContextoDe(dm(), nullptr, env().sqlEnv), kNome,
                                          {{QStringLiteral("MATRICULA"), matricula}}, QStringLiteral("NOME"));
        });
    LNome->setText(nome);
}

void TfrmDiariasSagresPA::pesquisaFuncionario()
{
    ds::Dataset* d = dataset(0);
    if (!d || !d->isEditing())
        return;
    const std::optional<db::Value> escolha = runSearch(QStringLiteral("cdsFindVincFunc"), QStringLiteral("MATRICULA"));
    if (!escolha || escolha->isNull())
        return;
    run([&] { d->fieldByName(QStringLiteral("MATRICULA")).setAsString(escolha->toString()); });
    exibefuncionario();
}

void TfrmDiariasSagresPA::BTNLocalizarClick()
{
    ds::Dataset* d = dataset(0);
    if (!d || d->isEditing())
        return;
    const std::optional<db::Value> escolha =
        runSearch(QStringLiteral("CDSFindDiariasSagresPA"), QStringLiteral("MATRICULA"));
    if (!escolha || escolha->isNull())
        return;
    run([&] {
        d->close();
        d->setSql(kDaMatricula);
        d->setParam(QStringLiteral("MATRICULA"), escolha->toString());
        d->open();
    });
    exibefuncionario();
}

} // namespace courts::forms

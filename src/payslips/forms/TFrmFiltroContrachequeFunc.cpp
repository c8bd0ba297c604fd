#include "payslips/forms/TFrmFiltroContrachequeFunc.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "payslips/reports/TContraChequeMod8.h"
#include "payslips/ConjuntoContraCheque.h"
#include "payslips/MensagensContraCheque.h"
#include "payslips/forms/ApoioFiltrosContraCheque.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Progress.h"
#include "platform/textprint/Canvas.h"
#include "ui/ExceptionHook.h"
#include "ui/TFrmProgressoRpt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace payslips::forms {

namespace {
constexpr int kModelos = 7; // "Modelo 1" to "Modelo 7"
} // namespace

TFrmFiltroContrachequeFunc::TFrmFiltroContrachequeFunc(registers::forms::RegisterEnv env, QWidget* parent)
    : QDialog(parent), m_env(std::move(env))
{
    setObjectName(QStringLiteral("FrmFiltroContrachequeFunc"));
    setWindowTitle(QStringLiteral("Contracheques do Funcionário"));
    auto* raiz = new QVBoxLayout(this);

    auto competencia = [this](const QString& titulo, QComboBox*& mes, QLineEdit*& ano, const char* nomeMes,
                              const char* nomeAno) {
        auto* g = new QGroupBox(titulo, this);
        auto* l = new QHBoxLayout(g);
        l->addWidget(new QLabel(QStringLiteral("Mês"), g));
        mes = new QComboBox(g);
        mes->setObjectName(QString::fromLatin1(nomeMes));
        mes->addItems(itensMesContraCheque());
        mes->setCurrentIndex(-1);
        l->addWidget(mes, 1);
        l->addWidget(new QLabel(QStringLiteral("Ano"), g));
        ano = new QLineEdit(g);
        ano->setObjectName(QString::fromLatin1(nomeAno));
        ano->setMaxLength(4);
        l->addWidget(ano);
        return g;
    };
    auto* comps = new QHBoxLayout;
    comps->addWidget(competencia(QStringLiteral("Competência Inicial "), CBMes_ref, EAno, "CBMes_ref", "EAno"));
    comps->addWidget(competencia(QStringLiteral("Competência Final"), CBBMES_FIM, EANOFIM, "CBBMES_FIM", "EANOFIM"));
    raiz->addLayout(comps);

    auto* gTipo = new QGroupBox(QStringLiteral(" Tipo de Folha"), this);
    auto* lTipo = new QHBoxLayout(gTipo);
    CBBMov = new QComboBox(gTipo);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    lTipo->addWidget(CBBMov);
    raiz->addWidget(gTipo);

    auto* gFunc = new QGroupBox(QStringLiteral("Digite o código ou use F2 para pesquisar o item selecionado no filtro "), this);
    auto* lFunc = new QGridLayout(gFunc);
    lFunc->addWidget(new QLabel(QStringLiteral("Código"), gFunc), 0, 0);
    lFunc->addWidget(new QLabel(QStringLiteral("Descrição"), gFunc), 0, 1);
    Ecodigo = new QLineEdit(gFunc);
    Ecodigo->setObjectName(QStringLiteral("Ecodigo"));
    Ecodigo->installEventFilter(this);
    EDescricao = new QLineEdit(gFunc);
    EDescricao->setObjectName(QStringLiteral("EDescricao"));
    EDescricao->setReadOnly(true);
    lFunc->addWidget(Ecodigo, 1, 0);
    lFunc->addWidget(EDescricao, 1, 1);
    lFunc->setColumnStretch(1, 1);
    raiz->addWidget(gFunc);

    auto* opcoes = new QGridLayout;
    opcoes->addWidget(new QLabel(QStringLiteral("Modelo"), this), 0, 0);
    CBBModelo = new QComboBox(this);
    CBBModelo->setObjectName(QStringLiteral("CBBModelo"));
    for (int i = 1; i <= kModelos; ++i)
        CBBModelo->addItem(QStringLiteral("Modelo %1").arg(i));
    // Only the models the program has can be chosen.
    if (auto* itens = qobject_cast<QStandardItemModel*>(CBBModelo->model()))
        for (int i = 0; i < kModelos; ++i)
            itens->item(i)->setEnabled(modeloDisponivel(i));
    opcoes->addWidget(CBBModelo, 0, 1);
    CBNivSal = new QCheckBox(QStringLiteral("Exibir nível salarial"), this);
    CBNivSal->setObjectName(QStringLiteral("CBNivSal"));
    opcoes->addWidget(CBNivSal, 0, 2);
    LApartir = new QLabel(QStringLiteral("A partir de"), this);
    LApartir->setObjectName(QStringLiteral("LApartir"));
    SEIni = new QSpinBox(this);
    SEIni->setObjectName(QStringLiteral("SEIni"));
    SEIni->setRange(1, 999999);
    opcoes->addWidget(LApartir, 1, 0);
    opcoes->addWidget(SEIni, 1, 1);
    raiz->addLayout(opcoes);

    auto* gObs = new QGroupBox(QStringLiteral("Observação"), this);
    auto* lObs = new QVBoxLayout(gObs);
    MemoObs = new QPlainTextEdit(gObs);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    MemoObs->setMaximumHeight(70);
    lObs->addWidget(MemoObs);
    raiz->addWidget(gObs);

    auto* botoes = new QHBoxLayout;
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNOK->setAutoDefault(false);
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    raiz->addLayout(botoes);

    connect(CBBModelo, &QComboBox::currentIndexChanged, this, &TFrmFiltroContrachequeFunc::CBBModeloChange);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmFiltroContrachequeFunc::BTNOKClick);
    connect(Ecodigo, &QLineEdit::textChanged, this, [this] {
        const QString codigo = Ecodigo->text().trimmed();
        ui::runGuarded(
            [&] {
                EDescricao->setText(codigo.isEmpty() ? QString()
                                                     : FuncaoGeral::MostrarVincFunc(ctx(), data::matriculaSete(codigo)));
            },
            m_env.context.errorHandler);
    });

    ui::runGuarded(
        [&] {
            if (m_env.context.nomeform)
                *m_env.context.nomeform = QStringLiteral("CONTRA_CHEQUE_FUNC");
            const FuncaoGeral::DbCtx c = ctx();
            preencherTiposFolha(CBBMov, c);
            if (CBBMov->count() > 1)
                CBBMov->setCurrentIndex(1);
            const QString aberta
                = db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 COMP_ABERTA FROM PARAMS_SYSTEM")).toString().trimmed();
            if (aberta.size() == 6) {
                for (QLineEdit* ano : {EAno, EANOFIM})
                    ano->setText(aberta.left(4));
                for (QComboBox* mes : {CBMes_ref, CBBMES_FIM})
                    mes->setCurrentIndex(aberta.mid(4, 2).toInt() - 1);
            }
        },
        m_env.context.errorHandler);
    CBBModelo->setCurrentIndex(0);
    CBBModeloChange();
}

FuncaoGeral::DbCtx TFrmFiltroContrachequeFunc::ctx() const
{
    return FuncaoGeral::ContextoDe(*m_env.dm, m_env.aux, m_env.sqlEnv);
}

void TFrmFiltroContrachequeFunc::aviso(const QString& texto, const QString& titulo)
{
    mensagensContraCheque(m_env).show(titulo, texto, data::MessageSink::Icon::Warning);
}

bool TFrmFiltroContrachequeFunc::modeloDisponivel(int item) const
{
    return item >= 0 && item < kModelos && reports::modeloContraCheque(item + 1) != nullptr;
}

void TFrmFiltroContrachequeFunc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    // The configured default model; none configured (or a negative one): "Modelo 6". A
    // number beyond the list selects nothing, and OK then asks for a model.
    ui::runGuarded(
        [&] {
            const db::Value padrao = db::scalar(
                m_env.dm->VADIravid, QStringLiteral("SELECT FIRST 1 MODELO_CONTRACHEQUE_PADRAO FROM PARAMS_SYSTEM"));
            const int item = padrao.isNull() || padrao.toInt() < 0 ? 5 : int(padrao.toInt());
            CBBModelo->setCurrentIndex(item < kModelos ? item : -1);
        },
        m_env.context.errorHandler);
    EAno->setFocus();
}

void TFrmFiltroContrachequeFunc::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !MemoObs->hasFocus()) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmFiltroContrachequeFunc::eventFilter(QObject* o, QEvent* e)
{
    if (o == Ecodigo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        ui::runGuarded(
            [&] {
                if (const auto v = pesquisarContraCheque(m_env, this, QStringLiteral("cdsFindVincFunc"),
                                                         QStringLiteral("MATRICULA")))
                    Ecodigo->setText(*v);
            },
            m_env.context.errorHandler);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFrmFiltroContrachequeFunc::CBBModeloChange()
{
    const int i = CBBModelo->currentIndex();
    CBNivSal->setVisible(i == 2);
    LApartir->setVisible(i == 3 || i == 4);
    SEIni->setVisible(i == 3 || i == 4);
}

void TFrmFiltroContrachequeFunc::BTNOKClick()
{
    const bool preenchidos = !EAno->text().trimmed().isEmpty() && CBMes_ref->currentIndex() >= 0
        && !EANOFIM->text().trimmed().isEmpty() && CBBMES_FIM->currentIndex() >= 0
        && !CBBMov->currentText().trimmed().isEmpty() && !Ecodigo->text().trimmed().isEmpty();
    if (!preenchidos) {
        aviso(kMsgPreenchaCampos);
        return;
    }
    const int item = CBBModelo->currentIndex();
    if (!modeloDisponivel(item)) {
        aviso(kMsgSelecioneModelo);
        return;
    }
    ui::runGuarded([&] { imprimir(item + 1); }, m_env.context.errorHandler);
}

void TFrmFiltroContrachequeFunc::imprimir(int numero)
{
    db::Transaction& tx = m_env.dm->VADIravid;
    FaixaContraCheque faixa;
    faixa.anoIni = EAno->text().trimmed();
    faixa.mesIni = CBMes_ref->currentText().left(2);
    faixa.anoFim = EANOFIM->text().trimmed();
    faixa.mesFim = CBBMES_FIM->currentText().left(2);
    faixa.tipoFolha = CBBMov->currentText().left(1);
    faixa.matricula = data::matriculaSete(Ecodigo->text().trimmed());

    const reports::ModeloContraCheque* modelo = reports::modeloContraCheque(numero);
    report::DataSource linhas = cursorContraCheque(tx, consultaContraChequeFuncionario(faixa), modelo->colunas());
    if (!linhas.hasRow(0)) {
        aviso(QStringLiteral("A consulta realizada não retornou dados"));
        return;
    }

    reports::OpcoesModelo o;
    o.base.porCompetencia = true;
    o.base.anoIni = faixa.anoIni;
    o.base.mesIni = faixa.mesIni;
    o.base.anoFim = faixa.anoFim;
    o.base.mesFim = faixa.mesFim;
    o.aPartirDe = SEIni->value();
    o.porFolha = false;
    // The message band of the base prints, but for model 7.
    o.mensagemBase = numero != 7;
    if (numero == 3)
        o.base.exibirNivelSalarial = CBNivSal->isChecked();
    if (numero == 6 || numero == 7) {
        const int funcao = linhas.columnIndex(QStringLiteral("FUNCAO"));
        o.base.exibirCargoComissionado = funcao >= 0 && !report::isNull(linhas.value(0, funcao));
    }
    if (numero == 6) {
        FiltroMensagens filtro;
        filtro.matricula = faixa.matricula;
        o.mensagemCorrente = carregaMensagem(tx, faixa.anoIni, faixa.mesIni, faixa.tipoFolha, filtro);
        o.observacao = MemoObs->toPlainText();
    }

    const db::Value pessoa = db::scalar(tx, QStringLiteral("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M"),
                                        {{QStringLiteral("M"), faixa.matricula}});
    FigurasContraCheque figuras(tx, pessoa.isNull() ? std::nullopt : std::optional<std::int64_t>(pessoa.toInt()));
    const data::EntidadeEmUso ent = data::entidadeEmUso(ctx());
    const reports::EntidadeContraCheque entidade = reports::entidadeContraCheque(ent);   // model 8 prints the address

    ui::TFrmProgressoRpt progresso(this);
    progresso.show();
    const report::Progress passo{[&](int feito, int total) { return progresso.avancar(feito, total); }};
    reports::SaidaContraCheque saida;
    try {
        saida = reports::gerarContraCheques(numero, linhas, figuras, entidade, o, &passo,
                                            report::PageStorage::TemporaryFile);
    } catch (const report::Cancelled&) {
        progresso.close();
        aviso(report::cancelledText());
        return;
    }
    progresso.close();
    if (saida.texto)
        FuncaoGeral::addatividade(tx, m_env.usuario, QStringLiteral("EMISSAO"), QStringLiteral("EMICONTC"));
    if (mostrar) {
        mostrar(saida);
    } else if (saida.documento) {
        report::PreviewDialog previa(std::move(*saida.documento), this);
        previa.exec();
    } else if (saida.texto) {
        std::unique_ptr<report::PreviewDialog> previa(textprint::previewDialog(*saida.texto, this));
        previa->exec();
    }
}

} // namespace payslips::forms

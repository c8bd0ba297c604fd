#include "payslips/forms/TFrmFiltroContraChequeExporta.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeralHistorico.h"
#include "data/TDm.h"
#include "payslips/forms/ApoioFiltrosContraCheque.h"
#include "ui/AjusteTela.h"
#include "ui/ExceptionHook.h"
#include "ui/LimiteTexto.h"
#include "ui/PainelFiltros.h"
#include "ui/ProgressWindow.h"
#include "ui/TFrmStatus.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace payslips::forms {

namespace exporta_form {

const char* const kGrupos[] = {"Por Órgão.", "Por Fonte.", "Por Setor.", "Por Lotação.", "Por Cargo.", "Nenhum."};
const GrupoExportacao kGrupoDe[] = {GrupoExportacao::Orgao,   GrupoExportacao::Fonte, GrupoExportacao::Setor,
                                    GrupoExportacao::Lotacao, GrupoExportacao::Cargo, GrupoExportacao::Nenhum};

} // namespace exporta_form
using namespace exporta_form;

TFrmFiltroContraChequeExporta::TFrmFiltroContraChequeExporta(registers::forms::RegisterEnv env, QWidget* parent)
    : QDialog(parent), m_env(std::move(env))
{
    setObjectName(QStringLiteral("FrmFiltroContraChequeExporta"));
    setWindowTitle(QStringLiteral("Contracheque em formato de exportação"));
    auto* raiz = new QVBoxLayout(this);

    auto* comp = new QHBoxLayout;
    comp->addWidget(new QLabel(QStringLiteral("Ano"), this));
    EAno = new QLineEdit(this);
    EAno->setObjectName(QStringLiteral("EAno"));
    EAno->setMaxLength(4);
    comp->addWidget(EAno);
    comp->addWidget(new QLabel(QStringLiteral("Mês"), this));
    CBMes_ref = new QComboBox(this);
    CBMes_ref->setObjectName(QStringLiteral("CBMes_ref"));
    CBMes_ref->addItems(itensMesContraCheque());
    comp->addWidget(CBMes_ref);
    comp->addWidget(new QLabel(QStringLiteral("Tipo de Folha"), this));
    CBBMov = new QComboBox(this);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    comp->addWidget(CBBMov, 1);
    raiz->addLayout(comp);

    // F2 on the registration searches the bonds of the payroll chosen, when it is chosen.
    const ui::PesquisaCodigo pesquisar = [this](const QString& lista, const QString& coluna) {
        const EscolhasExportacao e = escolhas();
        if (lista == QLatin1String("cdsFindVincFunc") && !e.ano.isEmpty() && !e.tipoFolha.isEmpty())
            return pesquisarContraCheque(m_env, this, QStringLiteral("cdsFindVincFuncFolha"), coluna,
                                         {{QStringLiteral("PRIV_MES"), db::Value(e.mes)},
                                          {QStringLiteral("PRIV_ANO"), db::Value(e.ano)},
                                          {QStringLiteral("PRIV_TIPOFOLHA"), db::Value(e.tipoFolha)}});
        return pesquisarContraCheque(m_env, this, lista, coluna);
    };
    m_painel = new ui::PainelFiltros(this, pesquisar, m_env.context.errorHandler);
    raiz->addWidget(m_painel->criarVinculos(QStringLiteral("Vínculos"), QStringLiteral("ComboBox1"), this));
    ComboBox1 = m_painel->marcar();
    CLBVinculo = m_painel->vinculos();

    auto* gFiltros = new QGroupBox(QStringLiteral("Filtros (F2 para pesquisar)"), this);
    auto* lFiltros = new QGridLayout(gFiltros);
    // The names as the registers' own look-ups give them.
    const auto mostrar = [this](QString (*f)(const FuncaoGeral::DbCtx&, const QString&)) -> ui::NomeDoCodigo {
        return [this, f](const QString& codigo) { return f(ctx(), codigo); };
    };
    using ui::Cadastro;
    const FuncaoGeral::DbCtx dbc = ctx();
    const auto k = [&dbc](Cadastro c, QLineEdit** e, const char* n) { return ui::campoCadastro(c, e, n, dbc); };
    m_painel->colocarCampos(
        {k(Cadastro::Vinculo, &EFunc, "EFunc").titulado("Matrícula").nomePor([this](const QString& m) {
             return FuncaoGeral::MostrarVincFunc(ctx(), data::matriculaSete(m));
         }),
         {&ENumOrg, "ENumOrg", "Órgão", "cdsFindOrgaoNUM", "NUM_ORGAO", {}},
         k(Cadastro::Orgao, &EOrg, "EOrg").nomePor([this](const QString& c) { return FuncaoGeral::MostrarOrgao(ctx(), c); }),
         {&ENUM_UO, "ENUM_UO", "Unid. Orç.", "cdsFindUnidOrcNUM", "CODIGO", {}},
         {&EUnidOrc, "EUnidOrc", "Unid. Orç.", "cdsFindUnidOrc", "CODIGO", mostrar(&FuncaoGeral::MostrarUnidOrc)},
         k(Cadastro::Lotacao, &ELota, "ELota").nomePor(mostrar(&FuncaoGeral::MostrarLotacao)),
         k(Cadastro::Depto, &EDepto, "EDepto").nomePor(mostrar(&FuncaoGeral::Mostrardepto)),
         {&ENum_Setor, "ENum_Setor", "Setor", "cdsFindSetorNUM", "CODIGO", {}},
         k(Cadastro::Setor, &ESetor, "ESetor").nomePor(mostrar(&FuncaoGeral::MostrarSetor)),
         k(Cadastro::Cargo, &ECargo, "ECargo").nomePor(mostrar(&FuncaoGeral::MostrarCargo)),
         k(Cadastro::Fonte, &EFonte, "EFonte").nomePor(mostrar(&FuncaoGeral::MostrarFonte))},
        lFiltros, 0, gFiltros);
    lFiltros->setColumnStretch(2, 1);
    // The filters scroll when the screen is short; the options and buttons below stay in view.
    auto* rolagem = new ui::AreaRolavel(this);
    rolagem->setWidget(gFiltros);
    raiz->addWidget(rolagem);

    auto* opcoes = new QGridLayout;
    opcoes->addWidget(new QLabel(QStringLiteral("Mensagem"), this), 0, 0);
    MemMensagem = new QPlainTextEdit(this);
    MemMensagem->setObjectName(QStringLiteral("MemMensagem"));
    MemMensagem->setMaximumHeight(60);
    opcoes->addWidget(MemMensagem, 0, 1, 1, 2);
    opcoes->addWidget(new QLabel(QStringLiteral("Arquivo"), this), 1, 0);
    ECaminho = new QLineEdit(this);
    ECaminho->setObjectName(QStringLiteral("ECaminho"));
    opcoes->addWidget(ECaminho, 1, 1);
    BTNProcurar = new QPushButton(QStringLiteral("Procurar ..."), this);
    BTNProcurar->setObjectName(QStringLiteral("BTNProcurar"));
    opcoes->addWidget(BTNProcurar, 1, 2);
    opcoes->addWidget(new QLabel(QStringLiteral("Margem Consignável"), this), 2, 0);
    ceMargem = new QDoubleSpinBox(this);
    ceMargem->setObjectName(QStringLiteral("ceMargem"));
    ceMargem->setRange(0, 100);
    ceMargem->setDecimals(2);
    ceMargem->setSuffix(QStringLiteral(" %"));
    ceMargem->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ceMargem->setValue(30);
    opcoes->addWidget(ceMargem, 2, 1);
    raiz->addLayout(opcoes);

    RgGroup = new QGroupBox(QStringLiteral(" Gerar por "), this);
    RgGroup->setObjectName(QStringLiteral("RgGroup"));
    auto* lGrupo = new QGridLayout(RgGroup);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(kGrupos[i]), RgGroup);
        itensGrupo << b;
        lGrupo->addWidget(b, i / 3, i % 3);
    }
    raiz->addWidget(RgGroup);

    LProg = new QLabel(this);
    LProg->setObjectName(QStringLiteral("LProg"));
    GProg = new QProgressBar(this);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    raiz->addWidget(LProg);
    raiz->addWidget(GProg);
    auto* botoes = new QHBoxLayout;
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    auto* sair = new QPushButton(QStringLiteral("Sai&r"), this);
    botoes->addStretch(1);
    botoes->addWidget(BTNOK);
    botoes->addWidget(sair);
    raiz->addLayout(botoes);

    // Numbered organs, budget units and sectors fill the code edits behind them.
    for (QLineEdit* numero : {ENumOrg, ENUM_UO, ENum_Setor})
        connect(numero, &QLineEdit::textChanged, this, [this, numero] { mostrarNumero(numero); });
    connect(EFunc, &QLineEdit::editingFinished, this, [this] {
        if (!EFunc->text().trimmed().isEmpty())
            EFunc->setText(data::matriculaSete(EFunc->text().trimmed()));
    });
    connect(BTNProcurar, &QPushButton::clicked, this, [this] {
        const QString f = escolherArquivo ? escolherArquivo(ECaminho->text())
                                          : QFileDialog::getSaveFileName(this, QString(), ECaminho->text());
        if (!f.isEmpty())
            ECaminho->setText(f);
    });
    // The message holds at most 80 characters.
    ui::limitarTexto(MemMensagem, 80);
    connect(BTNOK, &QPushButton::clicked, this, &TFrmFiltroContraChequeExporta::BTNOKClick);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    ui::runGuarded(
        [&] {
            const FuncaoGeral::DbCtx c = ctx();
            preencherTiposFolha(CBBMov, c);
            m_painel->carregarVinculos(c.tx);
            const db::Value num = db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM"));
            m_numerado = !num.isNull() && num.toInt() != 0;
            const QString aberta
                = db::scalar(c.tx, QStringLiteral("SELECT FIRST 1 COMP_ABERTA FROM PARAMS_SYSTEM")).toString().trimmed();
            if (aberta.size() == 6) {
                EAno->setText(aberta.left(4));
                CBMes_ref->setCurrentIndex(aberta.mid(4, 2).toInt() - 1);
            }
        },
        m_env.context.errorHandler);
    // Numbered organs, budget units and sectors are typed by number; the code edits stay
    // behind them, filled from the number.
    for (auto [codigo, numero] : {std::pair{EOrg, ENumOrg}, std::pair{EUnidOrc, ENUM_UO}, std::pair{ESetor, ENum_Setor}}) {
        m_painel->mostrarCampo(codigo, !m_numerado);
        m_painel->mostrarCampo(numero, m_numerado);
    }
    EAno->setFocus();
}

FuncaoGeral::DbCtx TFrmFiltroContraChequeExporta::ctx() const
{
    return FuncaoGeral::ContextoDe(*m_env.dm, m_env.aux, m_env.sqlEnv);
}

void TFrmFiltroContraChequeExporta::aviso(const QString& texto, data::MessageSink::Icon icone, const QString& titulo)
{
    mensagensContraCheque(m_env).show(titulo, texto, icone);
}

QString TFrmFiltroContraChequeExporta::nomeDe(QLineEdit* edit) const { return m_painel->nomeDe(edit); }

void TFrmFiltroContraChequeExporta::mostrarNumero(QLineEdit* numero)
{
    const QString codigo = numero->text().trimmed();
    QLabel* nome = m_painel->nome(numero);
    ui::runGuarded(
        [&] {
            const FuncaoGeral::DbCtx x = ctx();
            if (numero == ENumOrg) {
                std::int64_t org = -1;
                nome->setText(codigo.isEmpty() ? QString() : FuncaoGeral::MostrarOrgaobyNum(x, codigo, org));
                EOrg->setText(codigo.isEmpty() || org < 0 ? QString() : QString::number(org));
            } else if (numero == ENUM_UO) {
                EUnidOrc->setText(codigo.isEmpty() ? QString() : data::codigoUnidOrcPorNumero(x, codigo));
                nome->setText(nomeDe(EUnidOrc));
            } else {
                ESetor->setText(codigo.isEmpty() ? QString() : data::codigoSetorPorNumero(x, codigo));
                nome->setText(nomeDe(ESetor));
            }
        },
        m_env.context.errorHandler);
}

EscolhasExportacao TFrmFiltroContraChequeExporta::escolhas() const
{
    EscolhasExportacao e;
    e.ano = EAno->text().trimmed();
    e.mes = CBMes_ref->currentText().left(2);
    e.tipoFolha = CBBMov->currentText().left(1).trimmed();
    e.vinculos = m_painel->vinculosMarcados();
    e.matricula = EFunc->text().trimmed().isEmpty() ? QString() : data::matriculaSete(EFunc->text().trimmed());
    e.orgao = EOrg->text().trimmed();
    e.lotacao = ELota->text().trimmed();
    e.departamento = EDepto->text().trimmed();
    e.setor = ESetor->text().trimmed();
    e.cargo = ECargo->text().trimmed();
    e.fonte = EFonte->text().trimmed();
    e.mensagem = MemMensagem->toPlainText();
    e.arquivo = ECaminho->text().trimmed();
    e.margem = sys::Currency::parse(QString::number(ceMargem->value(), 'f', 2)).value_or(sys::Currency());
    for (int i = 0; i < itensGrupo.size(); ++i)
        if (itensGrupo[i]->isChecked())
            e.grupo = kGrupoDe[i];
    return e;
}

void TFrmFiltroContraChequeExporta::BTNOKClick()
{
    if (m_rodando)
        return;
    if (ECaminho->text().trimmed().isEmpty()) {
        aviso(kMsgInformeArquivo);
        return;
    }
    m_rodando = true;
    BTNOK->setEnabled(false);
    // The run's window with "Cancelar": a cancel stops before the next bond and leaves no file.
    auto* status = new ui::TFrmStatus(this);
    status->setWindowTitle(windowTitle());
    status->permitirCancelar();
    status->show();
    const auto fecharStatus = [&status] {
        if (status)
            status->fechar();
        status = nullptr;
    };
    ui::runGuarded(
        [&] {
            ResultadoExportacao r;
            try {
                r = exportarContraCheques(m_env.dm->VADIravid, escolhas(), [this, status](std::int64_t n, std::int64_t total) {
                    const QString texto = QStringLiteral("Registro %1 de %2").arg(n).arg(total);
                    status->atualizar(int(n), int(total));
                    status->Lprog->setText(texto);
                    GProg->setMaximum(int(total));
                    GProg->setValue(int(n));
                    LProg->setText(texto);
                    ui::ProgressWindow::letEventsThrough();
                    return !status->cancelado();
                });
            } catch (const ErroExportacao& x) {
                fecharStatus();
                aviso(x.mensagem());
                return;
            } catch (const db::Error&) {
                fecharStatus();
                throw; // the statement's own message, through the application's handler
            } catch (const std::exception&) {
                fecharStatus();
                aviso(kMsgErroExportacao);
                return;
            }
            fecharStatus();
            if (r.situacao == ResultadoExportacao::Situacao::Interrompido) {
                GProg->setValue(0);
                LProg->clear();
                aviso(kMsgExportacaoCancelada, data::MessageSink::Icon::Information);
                return;
            }
            if (r.situacao != ResultadoExportacao::Situacao::Gerado) {
                aviso(kMsgSemDadosExportacao);
                return;
            }
            salvarHistorico();
            aviso(kMsgExportacaoGerada, data::MessageSink::Icon::Information, data::kAppTitle);
        },
        m_env.context.errorHandler);
    fecharStatus();
    m_rodando = false;
    BTNOK->setEnabled(true);
}

void TFrmFiltroContraChequeExporta::salvarHistorico()
{
    const QDate hoje = m_env.today ? m_env.today() : QDate::currentDate();
    const QTime agora = QTime::currentTime();
    const QString ano = EAno->text().trimmed();
    const QString mes = CBMes_ref->currentText().left(2);
    auto dez = [](const QString& s) { return s.isEmpty() ? QString() : s.leftJustified(10, u' '); };
    const QString matricula = EFunc->text().trimmed();
    const QString orgao = (m_numerado ? ENumOrg : EOrg)->text().trimmed();
    const QString setor = (m_numerado ? ENum_Setor : ESetor)->text().trimmed();
    QString op = QStringLiteral("Emissão de Contracheque. Data: ") + hoje.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" Hora: ") + agora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(". Competência: ")
        + ano + mes + QStringLiteral(", Tipo de Folha: ") + CBBMov->currentText().left(1);
    const std::pair<const char*, QString> partes[] = {
        {". Funcionário: ", matricula}, {". Órgão: ", orgao}, {". Unid. Orç.: ", ENUM_UO->text().trimmed()},
        {". Setor: ", setor}, {". Lotação: ", ELota->text().trimmed()}, {". Departamento: ", EDepto->text().trimmed()},
        {". Cargo: ", ECargo->text().trimmed()}, {". Fonte: ", EFonte->text().trimmed()}};
    for (const auto& [titulo, valor] : partes)
        if (!valor.isEmpty())
            op += QString::fromUtf8(titulo) + valor;
    FuncaoGeral::preencheHistoricoRegistros(m_env.dm->VADIravid, m_env.usuario, dez(matricula) + dez(orgao) + dez(setor),
                                            ano, mes, op, QString(), agora, hoje);
}

} // namespace payslips::forms

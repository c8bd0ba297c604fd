#include "federal/forms/TFrmDirf.h"

#include "federal/forms/ListaEventos.h"
#include "data/FuncaoGeral.h"
#include "platform/textfile/Record.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace federal::forms {

namespace frm_dirf_detail {

QLineEdit* edit(QWidget* pai, const char* nome, int maximo = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo)
        e->setMaxLength(maximo);
    return e;
}

QRadioButton* radio(QWidget* pai, const char* nome, const QString& texto)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QString::fromLatin1(nome));
    return r;
}

// Digits only (backspace, Delete and Enter are not text and pass).
void soDigitos(QLineEdit* e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
}

QString falta(const char* inicio, const char* campo)
{
    return QStringLiteral("\r") + QString::fromUtf8(inicio) + QLatin1Char('"') + QString::fromUtf8(campo)
           + QStringLiteral("\".");
}

} // namespace frm_dirf_detail

TFrmDirf::TFrmDirf(DirfContext contexto, QWidget* parent) : QDialog(parent), m_ctx(std::move(contexto))
{
    using namespace frm_dirf_detail;
    if (!m_ctx.tx)
        throw std::logic_error("TFrmDirf: no transaction");
    setObjectName(QStringLiteral("FrmDirf"));
    setWindowTitle(QStringLiteral("Dirf"));
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);
    campos = new ui::CamposCodigo(this, ui::pesquisaPadrao(m_ctx.pesquisar, m_ctx.pesquisas, this, m_ctx.env), {});

    // ---- "Dados Básicos"
    auto* dados = new QWidget;
    PageControl1->addTab(dados, QStringLiteral("Dados Básicos"));
    auto* vd = new QVBoxLayout(dados);
    auto* gEnt = new QGridLayout;
    vd->addLayout(gEnt);
    ECodEnt = edit(dados, "ECodEnt");
    ECodEnt->setMaximumWidth(90);
    ENomeEmp = edit(dados, "ENomeEmp", 60);
    ENomeEmp->setReadOnly(true);
    MeCNPJ = edit(dados, "MeCNPJ");
    MeCNPJ->setInputMask(QStringLiteral("00.000.000/0000-00;_"));
    MeCNPJ->setReadOnly(true);
    EAnoCal = edit(dados, "EAnoCal", 4);
    EAnoCal->setMaximumWidth(70);
    soDigitos(EAnoCal);
    CBBNatureza = new QComboBox(dados);
    CBBNatureza->setObjectName(QStringLiteral("CBBNatureza"));
    CBBNatureza->addItems({QStringLiteral("Pessoa jurídica de direito privado"),
                           QStringLiteral("Órgão, autarquia ou fundação pública federal"),
                           QStringLiteral("Órgão, autarquia ou fundação pública estadual ou municipal"),
                           QStringLiteral("Pessoa jurídica de direito privado da administração pública federal"),
                           QStringLiteral("Pessoa jurídica de direito privado da estadual ou municipal"),
                           QStringLiteral("Outra (Restrito)")});
    CBBNatureza->setCurrentIndex(-1);
    MeCPFRespCNPJ = edit(dados, "MeCPFRespCNPJ");
    MeCPFRespCNPJ->setInputMask(QStringLiteral("000.000.000-00;_"));
    gEnt->addWidget(new QLabel(QStringLiteral("Entidade (Use F2 para pesquisa)"), dados), 0, 0);
    gEnt->addWidget(ECodEnt, 1, 0);
    gEnt->addWidget(ENomeEmp, 1, 1, 1, 2);
    gEnt->addWidget(new QLabel(QStringLiteral("CNPJ"), dados), 0, 3);
    gEnt->addWidget(MeCNPJ, 1, 3);
    gEnt->addWidget(new QLabel(QStringLiteral("Ano Calendário"), dados), 2, 0);
    gEnt->addWidget(EAnoCal, 3, 0);
    gEnt->addWidget(new QLabel(QStringLiteral("Natureza do Declarante"), dados), 2, 1);
    gEnt->addWidget(CBBNatureza, 3, 1, 1, 2);
    gEnt->addWidget(new QLabel(QStringLiteral("CPF do Responsável perante o CNPJ "), dados), 2, 3);
    gEnt->addWidget(MeCPFRespCNPJ, 3, 3);
    gEnt->setColumnStretch(1, 1);

    auto* gRet = new QGroupBox(QStringLiteral("Esta declaração é retificadora?"), dados);
    auto* hRet = new QHBoxLayout(gRet);
    RbTipoDeclSIM = radio(gRet, "RbTipoDeclSIM", QStringLiteral("Sim"));
    RbTipoDeclNAO = radio(gRet, "RbTipoDeclNAO", QStringLiteral("Não"));
    RbTipoDeclNAO->setChecked(true);
    hRet->addWidget(RbTipoDeclSIM);
    hRet->addWidget(RbTipoDeclNAO);
    hRet->addStretch(1);
    vd->addWidget(gRet);

    auto* gResp = new QGroupBox(QStringLiteral(" Responsável pelo preenchimento da declaração "), dados);
    auto* gr = new QGridLayout(gResp);
    MeRespDecl = edit(gResp, "MeRespDecl");
    MeRespDecl->setInputMask(QStringLiteral("000.000.000-00;_"));
    ENomeRespDecl = edit(gResp, "ENomeRespDecl", 60);
    EDDD = edit(gResp, "EDDD", 2);
    MeTelRespDecl = edit(gResp, "MeTelRespDecl", 9);
    ERamalRespDecl = edit(gResp, "ERamalRespDecl", 6);
    MeFaxRespDecl = edit(gResp, "MeFaxRespDecl", 9);
    for (QLineEdit* e : {EDDD, MeTelRespDecl, ERamalRespDecl, MeFaxRespDecl})
        soDigitos(e);
    EemailRespDecl = edit(gResp, "EemailRespDecl", 50);
    const struct { const char* rotulo; QLineEdit* e; int linha, coluna, largura; } respostas[] = {
        {"CPF", MeRespDecl, 0, 0, 1}, {"Nome", ENomeRespDecl, 0, 1, 4}, {"DDD", EDDD, 2, 0, 1},
        {"Telefone", MeTelRespDecl, 2, 1, 1}, {"Ramal", ERamalRespDecl, 2, 2, 1}, {"Fax", MeFaxRespDecl, 2, 3, 1},
        {"Correio eletrônico", EemailRespDecl, 4, 0, 5},
    };
    for (const auto& r : respostas) {
        gr->addWidget(new QLabel(QString::fromUtf8(r.rotulo), gResp), r.linha, r.coluna);
        gr->addWidget(r.e, r.linha + 1, r.coluna, 1, r.largura);
    }
    vd->addWidget(gResp);

    auto* gRegra = new QGroupBox(dados);
    auto* vr = new QVBoxLayout(gRegra);
    RBTODOS = radio(gRegra, "RBTODOS", QStringLiteral("Funcionários com remuneração anual maior que R$ 6000,00"));
    RBTETOMAX = radio(gRegra, "RBTETOMAX", QStringLiteral("Funcionários com remuneração acima do teto máximo"));
    RBFUNC_IR = radio(gRegra, "RBFUNC_IR", QStringLiteral("Somente Funcionários que descontaram IRRF"));
    RBTODOS_FUNC = radio(gRegra, "RBTODOS_FUNC", QStringLiteral("Todos"));
    RBTODOS->setChecked(true);
    for (QRadioButton* r : {RBTODOS, RBTETOMAX, RBFUNC_IR, RBTODOS_FUNC})
        vr->addWidget(r);
    vd->addWidget(gRegra);

    auto* hCam = new QHBoxLayout;
    Ecaminho = edit(dados, "Ecaminho");
    BtnProcurar = new QPushButton(QStringLiteral("Procurar ..."), dados);
    BtnProcurar->setObjectName(QStringLiteral("BtnProcurar"));
    hCam->addWidget(new QLabel(QStringLiteral("Salvar em:"), dados));
    hCam->addWidget(Ecaminho, 1);
    hCam->addWidget(BtnProcurar);
    vd->addLayout(hCam);
    vd->addStretch(1);

    // ---- "Filtros"
    auto* filtros = new QWidget;
    PageControl1->addTab(filtros, QStringLiteral("Filtros"));
    auto* gf = new QGridLayout(filtros);
    EFuncionario = edit(filtros, "EFuncionario");
    EFuncionario->setMaximumWidth(110);
    LFuncionario = new QLabel(filtros);
    LFuncionario->setObjectName(QStringLiteral("LFuncionario"));
    gf->addWidget(new QLabel(QStringLiteral("Funcionário (Use F2 para Pesquisa)"), filtros), 0, 0, 1, 2);
    gf->addWidget(EFuncionario, 1, 0);
    gf->addWidget(LFuncionario, 1, 1);
    gf->setColumnStretch(1, 1);
    gf->setRowStretch(2, 1);

    // ---- "Pensões alimentícias" (hidden)
    auto* pensoes = new QWidget;
    const int abaPensoes = PageControl1->addTab(pensoes, QStringLiteral("Pensões alimentícias"));
    auto* gp = new QGridLayout(pensoes);
    EDescPensao = edit(pensoes, "EDescPensao");
    EDescPensao->setMaximumWidth(110);
    LDescPensao = new QLabel(pensoes);
    LDescPensao->setObjectName(QStringLiteral("LDescPensao"));
    BtnAdicionar = new QPushButton(QStringLiteral("&Adicionar"), pensoes);
    BtnAdicionar->setObjectName(QStringLiteral("BtnAdicionar"));
    BtnExcluir = new QPushButton(QStringLiteral("&Excluir"), pensoes);
    BtnExcluir->setObjectName(QStringLiteral("BtnExcluir"));
    LVDescPen = new QTreeWidget(pensoes);
    LVDescPen->setObjectName(QStringLiteral("LVDescPen"));
    LVDescPen->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    LVDescPen->setRootIsDecorated(false);
    LVDescPen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gp->addWidget(new QLabel(QStringLiteral("Evento"), pensoes), 0, 0);
    gp->addWidget(EDescPensao, 1, 0);
    gp->addWidget(LDescPensao, 1, 1);
    gp->addWidget(BtnAdicionar, 1, 2);
    gp->addWidget(BtnExcluir, 1, 3);
    gp->addWidget(LVDescPen, 2, 0, 1, 4);
    PageControl1->setTabVisible(abaPensoes, false);
    CbPensoes = new QCheckBox(QStringLiteral("Gerar somente funcionários com pensão alimentícia"), this);
    CbPensoes->setObjectName(QStringLiteral("CbPensoes"));
    CbPensoes->setVisible(false);

    // ---- progress and OK
    auto* gProg = new QGroupBox(QStringLiteral("Progresso"), this);
    auto* vp = new QVBoxLayout(gProg);
    GProg = new QProgressBar(gProg);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    Lprog = new QLabel(gProg);
    Lprog->setObjectName(QStringLiteral("Lprog"));
    vp->addWidget(GProg);
    vp->addWidget(Lprog);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(gProg, 1);
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    baixo->addWidget(BtnOK, 0, Qt::AlignBottom);
    raiz->addLayout(baixo);

    // ---- behaviour
    campos->adicionar(ECodEnt, nullptr, QStringLiteral("TBLSUBENTIDADES"), QStringLiteral("CODIGO"), {});
    connect(ECodEnt, &QLineEdit::textChanged, this, &TFrmDirf::ECodEntChange);
    campos->adicionar(EFuncionario, LFuncionario, QStringLiteral("cdsFindFuncionario"), QStringLiteral("MATRICULA"),
                      [this](const QString& codigo) {
                          try {
                              return FuncaoGeral::MostrarFuncionario(ctx(), codigo);
                          } catch (const std::exception&) {
                              return QString();   // a person number that is no number names nobody
                          }
                      });
    campos->adicionar(EDescPensao, LDescPensao, QStringLiteral("tblProventos"), QStringLiteral("CODIGO"),
                      [this](const QString& codigo) {
                          try {
                              return FuncaoGeral::MostrarEvento(ctx(), codigo);
                          } catch (const std::exception&) {
                              return QString();
                          }
                      });
    connect(BtnAdicionar, &QPushButton::clicked, this, &TFrmDirf::BtnAdicionarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmDirf::BtnExcluirClick);
    connect(BtnProcurar, &QPushButton::clicked, this, [this] {
        const QString atual = Ecaminho->text().isEmpty() ? QStringLiteral("DIRF.TXT") : Ecaminho->text();
        const QString f = m_ctx.escolherArquivo ? m_ctx.escolherArquivo(atual)
                                                : QFileDialog::getSaveFileName(this, QString(), atual);
        if (!f.isEmpty())
            Ecaminho->setText(f);
    });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmDirf::BTNOKClick);

    mostrarEntidade(QStringLiteral("SELECT FIRST 1 INSCRICAO, RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S' "
                                   "ORDER BY CODIGO"),
                    db::Value());
    PageControl1->setCurrentIndex(0);
}

void TFrmDirf::mostrarEntidade(const QString& sql, const db::Value& codigo)
{
    db::Query q(*m_ctx.tx, sql);
    if (!codigo.isNull())
        q.bind(QStringLiteral("C"), codigo);
    q.execute();
    if (!q.next())
        return;
    MeCNPJ->setText(q.value(0).toString());
    ENomeEmp->setText(q.value(1).toString());
}

void TFrmDirf::ECodEntChange()
{
    const QString texto = ECodEnt->text().trimmed();
    if (texto.isEmpty()) {
        ENomeEmp->clear();   // the CNPJ shown stays
        return;
    }
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok) {
        ENomeEmp->clear();
        return;
    }
    ENomeEmp->clear();
    mostrarEntidade(QStringLiteral("SELECT INSCRICAO, RAZAO_SOCIAL FROM ENTIDADE WHERE CODIGO = :C"), codigo);
}

void TFrmDirf::BtnAdicionarClick()
{
    adicionarEvento(EDescPensao, LDescPensao, LVDescPen);
}

void TFrmDirf::BtnExcluirClick()
{
    qDeleteAll(LVDescPen->selectedItems());
}

QString TFrmDirf::ValidarForm() const
{
    using frm_dirf_detail::falta;
    QString m;
    if (EAnoCal->text().trimmed().isEmpty())
        m += falta("Preencha o campo ", "Ano Calendário");
    if (CBBNatureza->currentIndex() < 0)
        m += falta("Preencha o campo ", "Natureza Declarante");
    if (FuncaoGeral::ExtraiNumeros(MeCPFRespCNPJ->text()).isEmpty())
        m += falta("Preencha o CPF do ", "Responsável pelo CNPJ");
    if (FuncaoGeral::ExtraiNumeros(MeRespDecl->text()).isEmpty())
        m += falta("Preencha o CPF do ", "Responsável pela declaração");
    if (ENomeRespDecl->text().trimmed().isEmpty())
        m += falta("Preencha o ", "Nome Responsável pela Declaração");
    if (Ecaminho->text().trimmed().isEmpty())
        m += falta("Preencha o ", "O caminho da geração");
    return m;
}

ParametrosDirf TFrmDirf::parametros() const
{
    ParametrosDirf p;
    p.soPensao = CbPensoes->isChecked();
    p.caminho = Ecaminho->text().trimmed();
    p.arquivoErros = m_ctx.arquivoErros;
    p.anoCalendario = EAnoCal->text();
    p.indRet = RbTipoDeclSIM->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    p.cpfResp = FuncaoGeral::ExtraiNumeros(MeRespDecl->text());
    p.nomeResp = ENomeRespDecl->text();
    p.dddResp = EDDD->text();
    p.telResp = MeTelRespDecl->text();
    p.ramalResp = ERamalRespDecl->text();
    p.faxResp = MeFaxRespDecl->text();
    p.emailResp = EemailRespDecl->text();
    p.cpfRespCnpj = FuncaoGeral::ExtraiNumeros(MeCPFRespCNPJ->text());
    p.codEnt = ECodEnt->text().trimmed();
    p.natDec = QString::number(CBBNatureza->currentIndex());
    for (int i = 0; i < LVDescPen->topLevelItemCount(); ++i)
        p.pensoes << LVDescPen->topLevelItem(i)->text(0);
    p.regra = RBTODOS->isChecked()        ? RegraDirf::Acima6000
              : RBTETOMAX->isChecked()    ? RegraDirf::AcimaTeto
              : RBTODOS_FUNC->isChecked() ? RegraDirf::Todos
                                          : RegraDirf::SoComIrrf;
    p.cdFunciona = EFuncionario->text().trimmed();
    return p;
}

void TFrmDirf::aviso(const QString& texto, data::MessageSink::Icon icone)
{
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(data::kAttentionTitle, texto, icone);
    else
        ui::MessageBoxSink(this).show(data::kAttentionTitle, texto, icone);
}

void TFrmDirf::BTNOKClick()
{
    if (m_rodando)
        return;
    const QString erros = ValidarForm();
    if (!erros.isEmpty()) {
        aviso(erros, data::MessageSink::Icon::Warning);
        return;
    }
    ParametrosDirf p = parametros();
    if (RbTipoDeclSIM->isChecked()) {
        std::optional<QString> recibo;
        if (m_ctx.pedirRecibo) {
            recibo = m_ctx.pedirRecibo();
        } else {
            bool ok = false;
            const QString t = QInputDialog::getText(this, QStringLiteral("Declaração Retificadora"),
                                                    QStringLiteral("Informe o número do Recibo"), QLineEdit::Normal,
                                                    QString(), &ok);
            if (ok)
                recibo = t;
        }
        p.numRecibo = recibo.value_or(QString());
    }
    m_rodando = true;
    BtnOK->setEnabled(false);
    try {
        const ResultadoDirf r = processaDirf(*m_ctx.tx, p, [this](const QString& texto, int posicao, int total) {
            GProg->setMaximum(total);
            GProg->setValue(posicao);
            Lprog->setText(QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')));
            QApplication::processEvents();
            return true;
        });
        aviso(mensagemFinalDirf(r),
              avisoFinalDirf(r) ? data::MessageSink::Icon::Warning : data::MessageSink::Icon::Information);
    } catch (const textfile::Error& e) {
        aviso(e.message(), data::MessageSink::Icon::Warning);
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
    }
    BtnOK->setEnabled(true);
    m_rodando = false;
}

} // namespace federal::forms

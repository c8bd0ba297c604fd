#include "federal/forms/TFrmRais.h"

#include "federal/reports/ListagemErrosRais.h"

#include "platform/report/PreviewDialog.h"
#include "platform/system/Installation.h"
#include "platform/textprint/Canvas.h"
#include "ui/AjusteTela.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace federal::forms {

namespace frm_rais_detail {

QLineEdit* edit(QWidget* pai, const char* nome, int maximo = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (maximo)
        e->setMaxLength(maximo);
    return e;
}

QComboBox* combo(QWidget* pai, const char* nome, const QStringList& itens, int atual)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    c->setCurrentIndex(atual);
    return c;
}

QLabel* rotulo(QWidget* pai, const QString& texto, QWidget* buddy)
{
    auto* l = new QLabel(texto, pai);
    l->setBuddy(buddy);
    return l;
}

} // namespace frm_rais_detail

TFrmRais::TFrmRais(RaisContext contexto, QWidget* parent) : QDialog(parent), m_ctx(std::move(contexto))
{
    using namespace frm_rais_detail;
    if (!m_ctx.tx)
        throw std::logic_error("TFrmRais: no transaction");
    setObjectName(QStringLiteral("FrmRais"));
    setWindowTitle(QStringLiteral("Gerar RAIS"));
    auto* raiz = new QVBoxLayout(this);
    campos = new ui::CamposCodigo(this, ui::pesquisaPadrao(m_ctx.pesquisar, m_ctx.pesquisas, this, m_ctx.env), {});

    auto* g = new QGridLayout;
    raiz->addLayout(g);
    ESubEntidade = edit(this, "ESubEntidade");
    ESubEntidade->setMaximumWidth(90);
    ESubEntidade->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), ESubEntidade));
    LSubEntidade = new QLabel(this);
    LSubEntidade->setObjectName(QStringLiteral("LSubEntidade"));
    g->addWidget(rotulo(this,
                        QStringLiteral("Entidade (Use F2 para pesquisar - Informar somente se existir mais de um CNPJ na "
                                       "instituição)"),
                        ESubEntidade),
                 0, 0, 1, 4);
    g->addWidget(ESubEntidade, 1, 0);
    g->addWidget(LSubEntidade, 1, 1, 1, 3);

    EAnoBase = edit(this, "EAnoBase", 4);
    EAnoBase->setMaximumWidth(70);
    EAnoBase->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), EAnoBase));
    CBINDRet = combo(this, "CBINDRet", {QStringLiteral("1 - Retificação"), QStringLiteral("2 - Primeira Entrega")}, 1);
    g->addWidget(rotulo(this, QStringLiteral("Ano Base"), EAnoBase), 2, 0);
    g->addWidget(EAnoBase, 3, 0);
    g->addWidget(rotulo(this, QStringLiteral("Identificador de Retificação"), CBINDRet), 2, 1);
    g->addWidget(CBINDRet, 3, 1);
    DateEdit1 = new QDateEdit(QDate::currentDate(), this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2 = new QDateEdit(QDate::currentDate(), this);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    DateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateEdit2->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    g->addWidget(rotulo(this, QStringLiteral("Dta. Retificação"), DateEdit1), 2, 2);
    g->addWidget(DateEdit1, 3, 2);
    g->addWidget(rotulo(this, QStringLiteral("Dta. Geração"), DateEdit2), 2, 3);
    g->addWidget(DateEdit2, 3, 3);

    auto* meio = new QHBoxLayout;
    raiz->addLayout(meio);
    auto* gData = new QGroupBox(QStringLiteral(" Data-Base "), this);
    auto* ld = new QGridLayout(gData);
    CBBMes = combo(gData, "CBBMes",
                   {QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
                    QStringLiteral("04 - Abril"), QStringLiteral("05 - Maio"), QStringLiteral("06 - Junho"),
                    QStringLiteral("07 - Julho"), QStringLiteral("08 - Agosto"), QStringLiteral("09 - Setembro"),
                    QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")},
                   0);
    ld->addWidget(new QLabel(QStringLiteral("Informe a Data-Base da\nmaioria dos empregados"), gData), 0, 0, 1, 2);
    ld->addWidget(rotulo(gData, QStringLiteral("Mês"), CBBMes), 1, 0);
    ld->addWidget(CBBMes, 1, 1);
    meio->addWidget(gData);
    auto* gProp = new QGroupBox(QStringLiteral("Proprietários "), this);
    auto* lp = new QVBoxLayout(gProp);
    Eproprietarios = edit(gProp, "Eproprietarios", 2);
    Eproprietarios->setMaximumWidth(60);
    lp->addWidget(rotulo(gProp, QStringLiteral("Informe a quantidade\nde proprietários"), Eproprietarios));
    lp->addWidget(Eproprietarios);
    meio->addWidget(gProp);
    meio->addStretch(1);

    CBBTipoPonto = combo(
        this, "CBBTipoPonto",
        {QStringLiteral("00 - Somente para Empresas sem Vínculos (Rais Negativa)."),
         QStringLiteral("01 - Estabelecimento não adotou sistema de controle de ponto porque em nenhum mês do ano-base "
                        "possuía mais de 10 trabalhadores celetistas ativos."),
         QStringLiteral("02 - Estabelecimento adotou sistema manual."),
         QStringLiteral("03 - Estabelecimento adotou sistema mecânico."),
         QStringLiteral("04 - Estabelecimento adotou Sistema de Registro Eletrônico de Ponto - SREP (Portaria "
                        "1.510/2009)."),
         QStringLiteral("05 - Estabelecimento adotou sistema não eletrônico alternativo previsto no art.1º da Portaria "
                        "373/2011."),
         QStringLiteral("06 - Estabelecimento adotou sistema eletrônico alternativo previsto na Portaria 373/2011.")},
        0);
    CBBTipoPonto->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBBTipoPonto->setMinimumContentsLength(60);
    // Items of a sentence or two: whole in the list and in the tip.
    ui::itensInteiros(CBBTipoPonto);
    raiz->addWidget(rotulo(this, QStringLiteral("Tipo de Sistema de Ponto"), CBBTipoPonto));
    raiz->addWidget(CBBTipoPonto);

    auto* lc = new QHBoxLayout;
    raiz->addLayout(lc);
    Ecaminho = edit(this, "Ecaminho");
    BitBtn1 = new QPushButton(QStringLiteral("Procurar ..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    lc->addWidget(rotulo(this, QStringLiteral("Salvar em:"), Ecaminho));
    lc->addWidget(Ecaminho, 1);
    lc->addWidget(BitBtn1);
    CBSemPASEP = new QCheckBox(QStringLiteral("Não incluir funcionários sem Pasep"), this);
    CBSemPASEP->setObjectName(QStringLiteral("CBSemPASEP"));
    raiz->addWidget(CBSemPASEP);

    auto* gProg = new QGroupBox(QStringLiteral("Progresso"), this);
    auto* lpg = new QVBoxLayout(gProg);
    Lprog = new QLabel(gProg);
    Lprog->setObjectName(QStringLiteral("Lprog"));
    GProg = new QProgressBar(gProg);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    lpg->addWidget(Lprog);
    lpg->addWidget(GProg);
    raiz->addWidget(gProg);
    // Room the window has beyond its fields goes below them, not between a caption and its field.
    raiz->addStretch(1);

    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    botoes->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAutoDefault(false);
    botoes->addWidget(BtnOK);

    campos->adicionar(ESubEntidade, LSubEntidade, QStringLiteral("TBLSUBENTIDADES"), QStringLiteral("CODIGO"),
                      [this](const QString& codigo) {
                          return FuncaoGeral::MostrarSubentidade({*m_ctx.tx, m_ctx.env}, codigo);
                      });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmRais::BTNOKClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmRais::BitBtn1Click);
    iniciar();
    if (!m_ctx.imprimir)
        m_ctx.imprimir = [this](const textprint::TextDocument& doc) {
            std::unique_ptr<report::PreviewDialog> previa(textprint::previewDialog(doc, this));
            previa->exec();
        };
    ESubEntidade->setFocus();
}

void TFrmRais::iniciar()
{
    // The declaration made in the new year is of the year before.
    const QDate hoje = m_ctx.hoje.isValid() ? m_ctx.hoje : QDate::currentDate();
    EAnoBase->setText(QString::number(hoje.year() - 1));
    // "00" is for an establishment without bonds (RAIS negativa); with bonds registered the form
    // starts on "01" (no time-keeping required), the case of a public body's statutory staff.
    try {
        db::Query q(*m_ctx.tx, QStringLiteral("SELECT FIRST 1 1 FROM VINCULOS_FUNCIONARIO"));
        q.execute();
        if (q.next())
            CBBTipoPonto->setCurrentIndex(1);
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
    }
}

void TFrmRais::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control; Esc closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmRais::aviso(const QString& texto, data::MessageSink::Icon icone)
{
    if (m_ctx.env.mensagens)
        m_ctx.env.mensagens->show(data::kAttentionTitle, texto, icone);
    else
        ui::MessageBoxSink(this).show(data::kAttentionTitle, texto, icone);
}

void TFrmRais::BitBtn1Click()
{
    const QString atual = Ecaminho->text().trimmed();
    const QString proposto = atual.isEmpty() ? QStringLiteral("RAIS.DEC")
                                             : QDir(QFileInfo(atual).path()).filePath(QStringLiteral("RAIS.DEC"));
    const QString nome = m_ctx.escolherArquivo ? m_ctx.escolherArquivo(proposto)
                                               : QFileDialog::getSaveFileName(this, QString(), proposto);
    if (!nome.isEmpty())
        Ecaminho->setText(nome);
}

ParametrosRais TFrmRais::parametros() const
{
    ParametrosRais p;
    p.subEntidade = ESubEntidade->text().trimmed();
    p.anoBase = EAnoBase->text().trimmed();
    p.indRet = CBINDRet->currentText().left(1);
    p.mesBase = CBBMes->currentText().left(2);
    p.proprietarios = Eproprietarios->text().trimmed();
    p.tipoPonto = CBBTipoPonto->currentText().left(2);
    p.semPasep = CBSemPASEP->isChecked();
    p.caminho = Ecaminho->text().trimmed();
    // Beside the declaration, in the folder the operator chose (the errors name persons).
    p.arquivoErros = !m_ctx.arquivoErros.isEmpty() || p.caminho.isEmpty()
                         ? m_ctx.arquivoErros
                         : QFileInfo(p.caminho).absoluteDir().filePath(QStringLiteral("Erros.txt"));
    p.hoje = m_ctx.hoje;
    p.renomear = m_ctx.renomear;
    return p;
}

void TFrmRais::BTNOKClick()
{
    if (m_rodando)
        return;
    ParametrosRais p = parametros();
    if (const QString recusa = validarRais(p); !recusa.isEmpty()) {
        aviso(recusa, data::MessageSink::Icon::Warning);
        return;
    }
    p.progresso = [this](int posicao, int total) {
        GProg->setMaximum(std::max(total, 1));
        GProg->setValue(posicao);
        Lprog->setText(QStringLiteral("Funcionário %1 de %2").arg(posicao).arg(total));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_rodando = true;
    BtnOK->setEnabled(false);
    try {
        const ResultadoRais r = gerarRais(*m_ctx.tx, p);
        if (!r.erros.isEmpty())
            m_ctx.imprimir(reports::documentoErrosRais(r.cliente, r.erros.toList()));
        aviso(mensagemFinalRais(r, p.arquivoErros),
              avisoFinalRais(r) ? data::MessageSink::Icon::Warning : data::MessageSink::Icon::Information);
    } catch (const ErroRais& e) {
        aviso(e.message(), data::MessageSink::Icon::Warning);
    } catch (const std::exception& e) {
        aviso(QString::fromUtf8(e.what()), data::MessageSink::Icon::Error);
    }
    BtnOK->setEnabled(true);
    m_rodando = false;
}

} // namespace federal::forms

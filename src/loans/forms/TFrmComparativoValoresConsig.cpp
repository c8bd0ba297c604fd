#include "loans/forms/TFrmComparativoValoresConsig.h"

#include "loans/ComparativoValoresConsig.h"
#include "loans/reports/TRptComparativoValoresConsig.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace loans::forms {

namespace {
namespace frm_comparativo_consig_impl {

QTableWidget* grade(QWidget* pai, const QString& nome)
{
    auto* t = new QTableWidget(0, 3, pai);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("CPF"), QStringLiteral("Valor")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return t;
}

template <typename T>
void preencher(QTableWidget* t, const std::vector<T>& linhas, const QString& procura)
{
    const std::vector<std::size_t> visiveis = filtrarPorNome(linhas, procura);
    t->setRowCount(int(visiveis.size()));
    int r = 0;
    for (const std::size_t i : visiveis) {
        t->setItem(r, 0, new QTableWidgetItem(linhas[i].nome));
        t->setItem(r, 1, new QTableWidgetItem(linhas[i].cpf));
        auto* v = new QTableWidgetItem(report::formatNumber(linhas[i].valor, QStringLiteral("###,###,##0.00")));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(r, 2, v);
        ++r;
    }
}

} // namespace frm_comparativo_consig_impl
} // namespace

TFrmComparativoValoresConsig::TFrmComparativoValoresConsig(ComparativoConsigContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    using namespace frm_comparativo_consig_impl;
    setObjectName(QStringLiteral("FrmComparativoValoresConsig"));
    setWindowTitle(QStringLiteral("Comparativo de Valores - Consignações"));
    auto* raiz = new QVBoxLayout(this);
    auto* lados = new QHBoxLayout;

    const auto lado = [this, lados](const QString& titulo, const QString& nota, QLineEdit*& arquivo, QPushButton*& botao,
                                    QPushButton*& importar, QLineEdit*& pesquisa, QTableWidget*& tabela,
                                    const QString& sufixo, const QString& atalho) {
        auto* g = new QGroupBox(titulo, this);
        auto* l = new QGridLayout(g);
        arquivo = new QLineEdit(g);
        arquivo->setObjectName(QStringLiteral("jvFe") + sufixo);
        botao = new QPushButton(QStringLiteral("..."), g);
        importar = new QPushButton(atalho, g);
        auto* lPesq = new QLabel(sufixo == u"CSV" ? QStringLiteral("Buscar &por Nome:") : QStringLiteral("Buscar p&or Nome:"), g);
        pesquisa = new QLineEdit(g);
        pesquisa->setObjectName(QStringLiteral("EPesq") + sufixo);
        lPesq->setBuddy(pesquisa);
        tabela = grade(g, QStringLiteral("Grid") + sufixo);
        auto* lNota = new QLabel(nota, g);
        lNota->setWordWrap(true);
        l->addWidget(arquivo, 0, 0);
        l->addWidget(botao, 0, 1);
        l->addWidget(importar, 0, 2);
        l->addWidget(lNota, 1, 0, 1, 3);
        l->addWidget(lPesq, 2, 0, 1, 3);
        l->addWidget(pesquisa, 3, 0, 1, 3);
        l->addWidget(tabela, 4, 0, 1, 3);
        l->setColumnStretch(0, 1);
        lados->addWidget(g, 1);
    };
    lado(QStringLiteral("CSV"),
         QStringLiteral("O arquivo csv deve ser importado contento o cabeçalho\r informando o nome das colunas").replace(u'\r', u'\n'),
         jvFeCSV, jvFeCSVBotao, Button1, EPesqCSV, GridCSV, QStringLiteral("CSV"), QStringLiteral("&Importar"));
    lado(QStringLiteral("TXT"),
         QStringLiteral("O arquivo txt deve ser importado contendo apenas o detalhe,\rsem o cabeçalho e rodapé").replace(u'\r', u'\n'),
         jvFeTXT, jvFeTXTBotao, Button2, EPesqTXT, GridTXT, QStringLiteral("TXT"), QStringLiteral("Impor&tar"));
    raiz->addLayout(lados, 1);

    auto* botoes = new QHBoxLayout;
    Button3 = new QPushButton(QStringLiteral("&Atualizar Consignados TXT"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button4 = new QPushButton(QStringLiteral("&Comparar Valores"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    botoes->addWidget(Button3);
    botoes->addWidget(Button4);
    botoes->addStretch(1);
    raiz->addLayout(botoes);
    LProg = new QLabel(QStringLiteral("Progresso:"), this);
    LProg->setObjectName(QStringLiteral("LProg"));
    Gprog = new QProgressBar(this);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setValue(0);
    raiz->addWidget(LProg);
    raiz->addWidget(Gprog);
    resize(980, 600);

    for (QPushButton* b : {jvFeCSVBotao, jvFeTXTBotao, Button1, Button2, Button3, Button4})
        b->setAutoDefault(false);
    escolherCSV = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo CSV"), jvFeCSV->text(),
                                            QStringLiteral("Arquivos CSV (*.csv);;Todos (*)"));
    };
    escolherTXT = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo TXT"), jvFeTXT->text(),
                                            QStringLiteral("Arquivos TXT (*.txt);;Todos (*)"));
    };
    mostrarDocumento = [this](const report::Document& d) {
        report::PreviewDialog preview(d, this);
        preview.exec();
    };
    connect(jvFeCSVBotao, &QPushButton::clicked, this, [this] {
        if (const QString s = escolherCSV ? escolherCSV() : QString(); !s.isEmpty())
            jvFeCSV->setText(s);
    });
    connect(jvFeTXTBotao, &QPushButton::clicked, this, [this] {
        if (const QString s = escolherTXT ? escolherTXT() : QString(); !s.isEmpty())
            jvFeTXT->setText(s);
    });
    connect(Button1, &QPushButton::clicked, this, &TFrmComparativoValoresConsig::importaCSV);
    connect(Button2, &QPushButton::clicked, this, &TFrmComparativoValoresConsig::importaTXT);
    connect(Button3, &QPushButton::clicked, this, &TFrmComparativoValoresConsig::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmComparativoValoresConsig::Button4Click);
    connect(EPesqCSV, &QLineEdit::textChanged, this, &TFrmComparativoValoresConsig::EPesqCSVChange);
    connect(EPesqTXT, &QLineEdit::textChanged, this, &TFrmComparativoValoresConsig::EPesqTXTChange);
}

void TFrmComparativoValoresConsig::progresso(const QString& texto, qint64 n, qint64 total)
{
    LProg->setText(texto);
    Gprog->setMaximum(int(std::clamp<qint64>(total, 1, INT_MAX)));
    Gprog->setValue(int(std::clamp<qint64>(n, 0, Gprog->maximum())));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmComparativoValoresConsig::mostrarRecusadas(const textfile::LineErrors& recusadas)
{
    if (recusadas.isEmpty())
        return;
    // One message for every line not stored, instead of one box per line.
    QString texto = QStringLiteral("Linhas não importadas:\r") + recusadas.messages().join(u'\r');
    if (recusadas.count() > recusadas.messages().size())
        texto += QStringLiteral("\re mais %1 linha(s).").arg(recusadas.count() - recusadas.messages().size());
    m_ctx.env.mensagens->show(data::kAttentionTitle, texto, data::MessageSink::Icon::Warning);
}

void TFrmComparativoValoresConsig::preencherCSV()
{
    frm_comparativo_consig_impl::preencher(GridCSV, m_csv, EPesqCSV->text());
}

void TFrmComparativoValoresConsig::preencherTXT()
{
    frm_comparativo_consig_impl::preencher(GridTXT, m_txt, EPesqTXT->text());
}

template <typename Linha, typename Ler>
void TFrmComparativoValoresConsig::importar(QLineEdit* arquivo, std::vector<Linha>& destino, const QString& texto,
                                            Ler ler, void (TFrmComparativoValoresConsig::*preencher)())
{
    destino.clear();
    (this->*preencher)();
    const QString caminho = arquivo->text().trimmed();
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        return;
    try {
        textfile::Reader r(caminho, kMaxBytesComparativoConsig);
        qint64 linhas = 0;
        for (textfile::Line l; r.next(l);)
            ++linhas;
        r.rewind();
        // The progress counts the lines after the first (the list's header).
        const qint64 maximo = std::max<qint64>(linhas - 1, 0);
        LeituraConsig<Linha> lido = ler(r, [&](qint64 n) {
            if (n % 200 == 0 || n >= maximo)
                progresso(texto.arg(std::min(n, maximo)).arg(maximo), n, linhas);
        });
        destino = std::move(lido.linhas);
        (this->*preencher)();
        mostrarRecusadas(lido.recusadas);
    } catch (const textfile::Error& e) {
        m_ctx.env.mensagens->show(QStringLiteral("Erro"), e.message(), data::MessageSink::Icon::Error);
    }
}

void TFrmComparativoValoresConsig::importaCSV()
{
    importar(jvFeCSV, m_csv, QStringLiteral("Importando CSV Registro %1 de %2"), &lerCsvConsig,
             &TFrmComparativoValoresConsig::preencherCSV);
}

void TFrmComparativoValoresConsig::importaTXT()
{
    importar(jvFeTXT, m_txt, QStringLiteral("Importando TXT Registro %1 de %2"), &lerTxtConsig,
             &TFrmComparativoValoresConsig::preencherTXT);
}

void TFrmComparativoValoresConsig::Button3Click()
{
    zerarNaoImportados(m_csv, m_txt, [this](qint64 n, qint64 total) {
        if (n % 200 == 0 || n == total)
            progresso(QStringLiteral("Atualizando registros Não Importados CSV/TXT Registro %1 de %2").arg(n).arg(total), n,
                      total);
    });
    EPesqCSV->clear();
    EPesqTXT->clear();
    preencherCSV();
    preencherTXT();
}

void TFrmComparativoValoresConsig::Button4Click()
{
    m_comparacao = compararValores(m_csv, m_txt, [this](qint64 n, qint64 total) {
        if (n % 200 == 0 || n == total)
            progresso(QStringLiteral("Comparando valores diferentes Registro %1 de %2").arg(n).arg(total), n, total);
    });
    EPesqCSV->clear();
    EPesqTXT->clear();
    preencherCSV();
    preencherTXT();
    try {
        const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env, m_ctx.dm};
        const report::Document d = reports::TRptComparativoValoresConsig::documento(c, m_comparacao);
        if (mostrarDocumento)
            mostrarDocumento(d);
    } catch (const db::Error& e) {
        m_ctx.env.mensagens->show(QStringLiteral("Erro"), e.serverText(), data::MessageSink::Icon::Error);
    }
}

void TFrmComparativoValoresConsig::EPesqCSVChange() { preencherCSV(); }

void TFrmComparativoValoresConsig::EPesqTXTChange() { preencherTXT(); }

} // namespace loans::forms

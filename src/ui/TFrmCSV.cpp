#include "ui/TFrmCSV.h"

#include "data/FuncaoGeral.h"
#include "platform/report/Format.h"
#include "ui/MessageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

const QStringList& TFrmCSV::formatosData()
{
    static const QStringList f = {QStringLiteral("DD/MM/YYYY"), QStringLiteral("EXTENSO"),
                                  QStringLiteral("DD/MM/YY"),   QStringLiteral("YYYY-MM-DD"),
                                  QStringLiteral("DD.MM.YY"),   QStringLiteral("DD.MM.YYYY")};
    return f;
}

const QStringList& TFrmCSV::formatosMoeda()
{
    static const QStringList f = {QStringLiteral("###,###,#.00"), QStringLiteral("R$ ###,###,#.00")};
    return f;
}

TFrmCSV::TFrmCSV(ds::Dataset& qry, data::MessageSink* mensagens, QWidget* parent)
    : TFrmCSV([&qry] { return UMalaDireta::linhasDoDataset(qry); }, mensagens, parent)
{
}

TFrmCSV::TFrmCSV(std::function<UMalaDireta::LinhasCSV()> fonte, data::MessageSink* mensagens, QWidget* parent)
    : QDialog(parent), m_fonte(std::move(fonte)), m_mensagens(mensagens)
{
    montar();
}

data::MessageSink& TFrmCSV::sink()
{
    if (m_mensagens)
        return *m_mensagens;
    if (!m_caixas)
        m_caixas = std::make_unique<MessageBoxSink>(this);
    return *m_caixas;
}

void TFrmCSV::montar()
{
    setObjectName(QStringLiteral("FrmCSV"));
    setWindowTitle(QStringLiteral("Gerar Arquivo CSV"));

    auto* arquivo = new QLabel(QStringLiteral("&Arquivo:"), this);
    EArquivo = new QLineEdit(this);
    EArquivo->setObjectName(QStringLiteral("EArquivo"));
    arquivo->setBuddy(EArquivo);
    BitBtn1 = new QPushButton(QStringLiteral("..."), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    // Each format shown as today's date (or 380) written in it.
    const QDate hoje = QDate::currentDate();
    const QStringList amostrasData = {
        report::formatDate(hoje, QStringLiteral("dd/mm/yyyy")), FuncaoGeral::dataextenso(hoje),
        report::formatDate(hoje, QStringLiteral("dd/mm/yy")),   report::formatDate(hoje, QStringLiteral("yyyy-mm-dd")),
        report::formatDate(hoje, QStringLiteral("dd.mm.yy")),   report::formatDate(hoje, QStringLiteral("dd.mm.yyyy"))};
    auto* datas = new QGroupBox(QStringLiteral(" Formatação de Campos Data "), this);
    auto* gradeDatas = new QGridLayout(datas);
    RGFormatDate = new QButtonGroup(this);
    for (int i = 0; i < amostrasData.size(); ++i) {
        auto* b = new QRadioButton(amostrasData.at(i), datas);
        RGFormatDate->addButton(b, i);
        gradeDatas->addWidget(b, i / 3, i % 3);
    }
    RGFormatDate->button(0)->setChecked(true);

    auto* moedas = new QGroupBox(QStringLiteral("Formatação de Campos Monetários"), this);
    auto* gradeMoedas = new QGridLayout(moedas);
    RGFormatMoeda = new QButtonGroup(this);
    for (int i = 0; i < formatosMoeda().size(); ++i) {
        auto* b = new QRadioButton(report::formatNumber(sys::Currency::fromUnits(380), formatosMoeda().at(i)), moedas);
        RGFormatMoeda->addButton(b, i);
        gradeMoedas->addWidget(b, 0, i);
    }
    RGFormatMoeda->button(0)->setChecked(true);

    cbExtenso = new QCheckBox(QStringLiteral("Incluir valores em &extenso"), this);
    cbExtenso->setObjectName(QStringLiteral("cbExtenso"));
    cbExtenso->setChecked(true);
    Gprog = new QProgressBar(this);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setValue(0);
    BTNOK = new QPushButton(QStringLiteral("&OK"), this);
    BTNOK->setObjectName(QStringLiteral("BTNOK"));
    BTNOK->setAutoDefault(false);

    escolherArquivo = [this] {
        return QFileDialog::getSaveFileName(this, QString(), EArquivo->text(), QStringLiteral("Arquivos CSV (*.csv)"));
    };
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BTNOK, &QPushButton::clicked, this, [this] { BTNOKClick(); });

    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(arquivo);
    linhaArquivo->addWidget(EArquivo, 1);
    linhaArquivo->addWidget(BitBtn1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(Gprog, 1);
    rodape->addWidget(BTNOK);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(linhaArquivo);
    principal->addWidget(datas);
    principal->addWidget(moedas);
    principal->addWidget(cbExtenso);
    principal->addLayout(rodape);
    resize(560, sizeHint().height());
}

void TFrmCSV::BitBtn1Click()
{
    const QString nome = escolherArquivo ? escolherArquivo() : QString();
    if (!nome.isEmpty())
        EArquivo->setText(nome);
}

UMalaDireta::OpcoesCSV TFrmCSV::opcoes() const
{
    UMalaDireta::OpcoesCSV o;
    o.formatoData = formatosData().value(RGFormatDate->checkedId(), formatosData().first());
    o.formatoMoeda = formatosMoeda().value(RGFormatMoeda->checkedId(), formatosMoeda().first());
    o.mensagem = true;
    o.titulo = true;
    o.vlrExtenso = true;
    o.caixaExtenso = cbExtenso->isChecked();
    o.virgulaPorPonto = false;
    return o;
}

bool TFrmCSV::BTNOKClick()
{
    const QString nome = EArquivo->text().trimmed();
    if (nome.isEmpty()) {
        sink().show(data::kAttentionTitle, QStringLiteral("Informe o nome do arquivo."), data::MessageSink::Icon::Warning);
        EArquivo->setFocus();
        return false;
    }
    try {
        UMalaDireta::LinhasCSV linhas = m_fonte();
        UMalaDireta::GeraCSV(nome, opcoes(), linhas, sink(), [this](int posicao, int maximo) {
            Gprog->setMaximum(maximo);
            Gprog->setValue(posicao);
        });
        return true;
    } catch (const UMalaDireta::ErroCSV&) {
        return false; // already shown
    }
}

} // namespace ui

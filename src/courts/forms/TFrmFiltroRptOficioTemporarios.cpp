#include "courts/forms/TFrmFiltroRptOficioTemporarios.h"

#include "courts/reports/RelatorioErrosTexto.h"
#include "courts/reports/TRptOficioContratosTemporarios.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeralSql.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"
#include "ui/TFrmCSV.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace courts::forms {

namespace {

void esconderComRotulo(QWidget* janela, QWidget* controle, bool visivel)
{
    controle->setVisible(visivel);
    for (QLabel* l : janela->findChildren<QLabel*>())
        if (l->buddy() == controle)
            l->setVisible(visivel);
}

// The CSV export with its options fixed on their first choices and hidden.
void abrirCSVSimples(ds::ClientDataset& lista, data::MessageSink* mensagens, QWidget* pai)
{
    ui::TFrmCSV csv(lista, mensagens, pai);
    csv.cbExtenso->setChecked(false);
    csv.cbExtenso->hide();
    for (QButtonGroup* grupo : {csv.RGFormatDate, csv.RGFormatMoeda}) {
        grupo->button(0)->setChecked(true);
        grupo->button(0)->parentWidget()->hide();
    }
    csv.resize(csv.width(), 150);
    csv.exec();
}

} // namespace

TFrmFiltroRptOficioTemporarios::TFrmFiltroRptOficioTemporarios(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptOficioTemporarios"));
    setWindowTitle(QStringLiteral("Ofícios de Contratações Temporárias"));
    // The letters keep their own order.
    CBBORDEM->parentWidget()->hide();

    auto* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);

    auto* tipo = new QGroupBox(area);
    auto* lt = new QHBoxLayout(tipo);
    RBMensal = new QRadioButton(QStringLiteral("Mensal"), tipo);
    RBMensal->setObjectName(QStringLiteral("RBMensal"));
    RBQuad = new QRadioButton(QStringLiteral("Quadrimestral"), tipo);
    RBQuad->setObjectName(QStringLiteral("RBQuad"));
    RBMensal->setChecked(true);
    lt->addWidget(RBMensal);
    lt->addWidget(RBQuad);
    LQuad = new QLabel(QStringLiteral("&Quadrimestre"), tipo);
    CBBQuad = new QComboBox(tipo);
    CBBQuad->setObjectName(QStringLiteral("CBBQuad"));
    CBBQuad->addItems({QString(), QStringLiteral("1º Quadrimestre"), QStringLiteral("2º Quadrimestre"),
                       QStringLiteral("3º Quadrimestre"), QString()});
    LQuad->setBuddy(CBBQuad);
    lt->addWidget(LQuad);
    lt->addWidget(CBBQuad, 1);
    grade->addWidget(tipo, 0, 0, 1, 2);

    GbNumOficio = new QGroupBox(QStringLiteral("Gerar Número de Ofício "), area);
    GbNumOficio->setObjectName(QStringLiteral("GbNumOficio"));
    auto* ln = new QHBoxLayout(GbNumOficio);
    auto* lc = new QLabel(QStringLiteral("Co&ntador"), GbNumOficio);
    SeCont = new QSpinBox(GbNumOficio);
    SeCont->setObjectName(QStringLiteral("SeCont"));
    SeCont->setRange(0, 99999999);
    lc->setBuddy(SeCont);
    auto* lf = new QLabel(QStringLiteral("Caracteres &fixos"), GbNumOficio);
    ECharFixos = new QLineEdit(GbNumOficio);
    ECharFixos->setObjectName(QStringLiteral("ECharFixos"));
    lf->setBuddy(ECharFixos);
    ln->addWidget(lc);
    ln->addWidget(SeCont);
    ln->addWidget(lf);
    ln->addWidget(ECharFixos, 1);
    grade->addWidget(GbNumOficio, 1, 0, 1, 2);

    CBCSV = new QCheckBox(QStringLiteral("Gerar em Arquivo &CSV"), area);
    CBCSV->setObjectName(QStringLiteral("CBCSV"));
    grade->addWidget(CBCSV, 2, 0, 1, 2);

    const auto campo = [](ds::ClientDataset& d, const char* nome, const char* rotulo, ds::FieldKind k, int tamanho) {
        ds::FieldDef f;
        f.name = QString::fromLatin1(nome);
        f.label = QString::fromUtf8(rotulo);
        f.kind = k;
        f.size = tamanho;
        if (k == ds::FieldKind::Numeric)
            f.scale = 2;
        d.addField(f);
    };
    using K = ds::FieldKind;
    campo(cdsCsvTempQuad, "ORDEM", "Nº Ordem", K::Text, 20);
    campo(cdsCsvTempQuad, "NOME", "", K::Text, 60);
    campo(cdsCsvTempQuad, "CPF", "", K::Text, 11);
    campo(cdsCsvTempQuad, "FUNCAO_LOTA", "Função/Lotação", K::Text, 60);
    campo(cdsCsvTempQuad, "VIG", "Vigências Contratual", K::Text, 60);
    campo(cdsCsvTempQuad, "CONTRATO", "Nr. Contrato", K::Text, 20);
    campo(cdsCsvTempQuad, "REMUNERACAO", "Remuneração Mensal", K::Numeric, 0);
    campo(cdsCsvTempQuad, "CARGO_REM", "Cargo/Remuneração do Paradigma", K::Text, 80);
    campo(cdsCsvTempQuad, "ENCARGOS",
          "Despesas com encargos previdenciários do contratante e do contratado", K::Numeric, 0);
    campo(cdsCsvMensal, "ORDEM", "Nº Ordem", K::Text, 20);
    campo(cdsCsvMensal, "NOME", "", K::Text, 60);
    campo(cdsCsvMensal, "CPF", "", K::Text, 11);
    campo(cdsCsvMensal, "FUNCAO", "", K::Text, 60);
    campo(cdsCsvMensal, "PASTA", "", K::Text, 60);
    campo(cdsCsvMensal, "CONTRATO", "", K::Text, 20);
    campo(cdsCsvMensal, "REMUNERACAO", "", K::Numeric, 0);
    campo(cdsCsvMensal, "CARGO_REM", "", K::Text, 80);
    cdsCsvTempQuad.createDataset();
    cdsCsvMensal.createDataset();

    mostrarTexto = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> preview(textprint::previewDialog(doc, this));
        preview->exec();
    };
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    abrirCSV = [this](ds::ClientDataset& lista) { abrirCSVSimples(lista, &sink(), this); };

    connect(RBMensal, &QRadioButton::toggled, this, [this] { RBQuadClick(); });
    RBQuadClick();
}

TFrmFiltroRptOficioTemporarios::~TFrmFiltroRptOficioTemporarios() = default;

void TFrmFiltroRptOficioTemporarios::RBQuadClick()
{
    const bool quad = RBQuad->isChecked();
    LQuad->setVisible(quad);
    CBBQuad->setVisible(quad);
    esconderComRotulo(this, CBMes_ref, !quad);
    esconderComRotulo(this, CBBTIPOFOLHA, !quad);
    GbNumOficio->setVisible(!quad);
}

oficio::OpcoesOficio TFrmFiltroRptOficioTemporarios::opcoes() const
{
    oficio::OpcoesOficio o;
    o.escolhas = escolhas();
    o.tipo = RBQuad->isChecked() ? oficio::TipoOficio::Quadrimestral : oficio::TipoOficio::Mensal;
    const int q = CBBQuad->currentIndex();
    o.quadrimestre = q >= 1 && q <= 3 ? q : 0;
    o.textoQuadrimestre = CBBQuad->currentText();
    o.contador = SeCont->value();
    o.caracteresFixos = ECharFixos->text();
    return o;
}

void TFrmFiltroRptOficioTemporarios::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const oficio::OpcoesOficio o = opcoes();
    const QString recusa = oficio::checarOficio(o);
    if (!recusa.isEmpty()) {
        sink().show(data::kAttentionTitle, recusa, data::MessageSink::Icon::Warning);
        throw data::Abort();
    }
    // No bond type (or a code that is no number) would make the statement invalid.
    const QString invalida = data::validarEscolhas(o.escolhas);
    if (!invalida.isEmpty()) {
        sink().show(data::kAttentionTitle, invalida, data::MessageSink::Icon::Warning);
        throw data::Abort();
    }

    FuncaoGeral::DbCtx c = db();
    c.env.mensagens = &sink();
    const std::vector<oficio::LinhaOficio> linhas = oficio::selecionarOficio(c, o);
    if (linhas.empty()) {
        sink().show(data::kAttentionTitle,
                    QStringLiteral("Consulta não retornou registros, verifique o campo tipo de vínculo no cadastro de "
                                   "vínculo"),
                    data::MessageSink::Icon::Warning);
        return;
    }

    const QStringList achados = oficio::criticarOficio(linhas);
    if (!achados.isEmpty()) {
        sink().show(QStringLiteral("Alerta"),
                    QStringLiteral("Foram encontrados erros, analise o relatório a seguir, corrija os erros e tente "
                                   "novamente."),
                    data::MessageSink::Icon::Warning);
        std::unique_ptr<FuncaoGeral::GerandoConsulta> espera;
        if (c.env.espera)
            espera = c.env.espera->mostrar(u'R');
        const QString competencia = o.escolhas.ano + o.escolhas.mes;
        const textprint::TextDocument doc = reports::relatorioErrosTexto(
            data::entidadeRelatorio(c, false).name, oficio::tituloErrosOficio(competencia, true),
            oficio::tituloErrosOficio(competencia, false), achados);
        if (espera)
            espera->fechar();
        mostrarTexto(doc);
        return;
    }

    if (CBCSV->isChecked()) {
        preencherCSV(linhas);
        abrirCSV(o.tipo == oficio::TipoOficio::Quadrimestral ? cdsCsvTempQuad : cdsCsvMensal);
        return;
    }
    mostrarDocumento(oficio::reports::TRptOficioContratosTemporarios::documento(c, o, linhas, c.env.dataDeHoje()));
}

void TFrmFiltroRptOficioTemporarios::preencherCSV(const std::vector<oficio::LinhaOficio>& linhas)
{
    const bool quad = RBQuad->isChecked();
    ds::ClientDataset& d = quad ? cdsCsvTempQuad : cdsCsvMensal;
    // Each run lists its own rows only.
    d.emptyDataset();
    int ordem = 0;
    for (const oficio::LinhaOficio& l : linhas) {
        d.append();
        d.fieldByName(QStringLiteral("ORDEM")).setValue(db::Value(QString::number(++ordem)));
        d.fieldByName(QStringLiteral("NOME")).setValue(db::Value(l.nome));
        d.fieldByName(QStringLiteral("CPF")).setValue(db::Value(l.cpf));
        d.fieldByName(QStringLiteral("CONTRATO")).setValue(db::Value(l.nrContrato));
        d.fieldByName(QStringLiteral("REMUNERACAO")).setAsCurrency(l.remuneracao);
        d.fieldByName(QStringLiteral("CARGO_REM"))
            .setValue(db::Value(l.cargo + report::formatNumber(l.salarioBase, QStringLiteral("###,###,##0.00"))));
        if (quad) {
            d.fieldByName(QStringLiteral("FUNCAO_LOTA")).setValue(db::Value(l.cargo + u'/' + l.setor));
            if (l.inss)
                d.fieldByName(QStringLiteral("ENCARGOS")).setAsCurrency(*l.inss);
            d.fieldByName(QStringLiteral("VIG"))
                .setValue(db::Value(oficio::dataVigencia(l.inicio) + QStringLiteral(" à ") + oficio::dataVigencia(l.fim)));
        } else {
            d.fieldByName(QStringLiteral("FUNCAO")).setValue(db::Value(l.cargo));
        }
        d.post();
    }
    d.first();
}

} // namespace courts::forms

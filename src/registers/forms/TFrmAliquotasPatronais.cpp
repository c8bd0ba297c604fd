#include "registers/forms/TFrmAliquotasPatronais.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "registers/AliquotasPatronais.h"
#include "ui/DataSource.h"

#include <QComboBox>

namespace registers::forms {

namespace {

std::optional<sys::Currency> taxaDigitada(const ds::Dataset& d, const char* campo)
{
    const ds::Field& f = d.fieldByName(QString::fromLatin1(campo));
    if (f.isNull())
        return std::nullopt;
    return f.asCurrency();
}

const char* const kColunasAliquotas[] = {"FAP", "RAT", "INSS_EMPRESA", "PERC_OUTRAS_INSS", "PERC_PMSS", "PM_FUND_RESERVA"};

} // namespace

TFrmAliquotasPatronais::TFrmAliquotasPatronais(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoAliquotasPatronais(), std::move(env), parent)
{
    if (ds::Dataset* d = dataset(0); d && d->isActive())
        d->last();
}

void TFrmAliquotasPatronais::BTNnovoClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        // The latest row's competence and rates, read before the new record takes its place.
        QString ultima;
        std::vector<db::Value> valores;
        const db::Value comp = db::scalar(dm().VADIravid, QStringLiteral("SELECT MAX(ANO || MES) FROM FAP_COMPETENCIA"));
        if (!comp.isNull()) {
            ultima = comp.toString();
            db::Query q(dm().VADIravid, QStringLiteral("SELECT FAP, RAT, INSS_EMPRESA, PERC_OUTRAS_INSS, PERC_PMSS, "
                                                       "PM_FUND_RESERVA FROM FAP_COMPETENCIA WHERE ANO || MES = :C"));
            q.bind(QStringLiteral("C"), ultima).execute();
            if (q.next())
                for (int i = 0; i < 6; ++i)
                    valores.push_back(q.value(i));
        }
        if (!newRecord())
            return;
        QDate proxima = today();
        if (ultima.size() == 6)
            proxima = QDate(ultima.left(4).toInt(), ultima.mid(4, 2).toInt(), 1).addMonths(1);
        d->fieldByName(QStringLiteral("ANO")).setText(QString::number(proxima.year()));
        d->fieldByName(QStringLiteral("MES")).setText(QStringLiteral("%1").arg(proxima.month(), 2, 10, QLatin1Char('0')));
        for (std::size_t i = 0; i < valores.size(); ++i)
            d->fieldByName(QString::fromLatin1(kColunasAliquotas[i])).setValue(valores[i]);
    });
}

void TFrmAliquotasPatronais::BTNeditarClick()
{
    run([this] {
        if (!editCurrent())
            return;
        // The competence is the row's key: it stays as saved.
        for (const char* campo : {"ANO", "MES"})
            if (QWidget* c = control(QString::fromLatin1(campo)))
                c->setEnabled(false);
    });
}

void TFrmAliquotasPatronais::BTNSalvarClick()
{
    run([this] {
        ds::Dataset* d = dataset(0);
        if (!d || !d->isEditing())
            return;
        activeDataSource()->updateRecord();
        const bool inserindo = d->state() == ds::DatasetState::Insert;
        AliquotasDigitadas a;
        a.ano = d->fieldByName(QStringLiteral("ANO")).asString().trimmed();
        a.mes = d->fieldByName(QStringLiteral("MES")).asString().trimmed();
        a.fap = taxaDigitada(*d, "FAP");
        a.rat = taxaDigitada(*d, "RAT");
        a.inssEmpresa = taxaDigitada(*d, "INSS_EMPRESA");
        a.outrasEntidades = taxaDigitada(*d, "PERC_OUTRAS_INSS");
        a.percPmss = taxaDigitada(*d, "PERC_PMSS");
        a.fundoReserva = taxaDigitada(*d, "PM_FUND_RESERVA");
        if (inserindo && !a.ano.isEmpty() && !a.mes.isEmpty())
            a.competenciaRepetida = !db::scalar(dm().VADIravid,
                                                QStringLiteral("SELECT 1 FROM FAP_COMPETENCIA WHERE ANO = :A AND MES = :M"),
                                                {{QStringLiteral("A"), a.ano}, {QStringLiteral("M"), a.mes}})
                                         .isNull();
        const std::vector<CampoRecusado> recusados = verificarAliquotas(a);
        if (!recusados.empty()) {
            messages().show(data::kAttentionTitle, mensagemCamposRecusados(recusados), data::MessageSink::Icon::Warning);
            focusField(recusados.front().campo);
            return;
        }
        saveCurrent();
    });
}

} // namespace registers::forms

#pragma once
// "Folha em TXT": the filter of the simplified text-mode payroll. The base filter (competence,
// bond types, basic or advanced selections) with the bank typed beside the competence; OK reads
// the pay rows and previews the listing as the dot-matrix printer prints it.

#include "platform/textprint/StoredText.h"
#include "reports/listings/FolhaTXT.h"
#include "ui/TFrmFiltroBase.h"

#include <functional>
#include <memory>

class QLineEdit;

namespace listings::reports {

class TFrmFiltroFolhaTXT : public ui::TFrmFiltroBase
{
    Q_OBJECT

public:
    explicit TFrmFiltroFolhaTXT(ui::FiltroBaseContext context, QWidget* parent = nullptr);

    QLineEdit* EBanco = nullptr;

    // The listing's options as the controls stand.
    OpcoesFolhaTXT opcoes() const;

    // Where the finished listing (kept on disk) goes: by default its preview, from which it is printed.
    std::function<void(std::shared_ptr<const textprint::StoredText>)> mostrarDocumento;

protected:
    void BTNOKClick() override;
};

} // namespace listings::reports

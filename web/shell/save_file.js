// SPDX-License-Identifier: MIT
// Saving from the page: the browser downloads a blob as a file of the
// page's naming, through a link that is never shown.
export function saveFile(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

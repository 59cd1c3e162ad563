"""The output folder, opened so that nothing the batch writes there can be
sent elsewhere by a link planted in it.

The folder is opened once as a descriptor and every file and subfolder is
reached through it, name by name, without following a symbolic link: a
link in the way (a planted lock, journal, result manifest, output file or
folder) is refused with LinkRefused, and the file it points to is never
opened. New files are made with O_EXCL, so not even a link planted under a
temporary name is followed. Where the system has no descriptor-relative
calls (Windows), each name is checked with lstat before it is used.
"""
import os
import stat

# os.replace takes the same folder descriptors as os.rename, which the set names.
_RELATIVE = all(call in os.supports_dir_fd for call in (os.open, os.stat, os.mkdir, os.rename,
                                                        os.unlink))
_NOFOLLOW = getattr(os, "O_NOFOLLOW", 0)
_CLOEXEC = getattr(os, "O_CLOEXEC", 0)
_BINARY = getattr(os, "O_BINARY", 0)


class LinkRefused(ValueError):
    """A name below the output folder is a symbolic link."""

    def __init__(self, name, label):
        super().__init__(f"{name} in {label} is a symbolic link; the batch opens nothing "
                         "through links (remove it)")


class Folder:
    """A folder reached without following links; close() when done."""

    def __init__(self, path, fd=None, shown="", label="the output folder"):
        self.path, self.fd, self.shown, self.label = path, fd, shown, label

    @classmethod
    def open(cls, path, label="the output folder"):
        """A folder named by the user (so a link to it is followed), made
        when missing; label names it in messages."""
        os.makedirs(path, exist_ok=True)
        fd = os.open(path, os.O_RDONLY | os.O_DIRECTORY | _CLOEXEC) if _RELATIVE else None
        return cls(path, fd, "", label)

    def close(self):
        fd, self.fd = self.fd, None
        if fd is not None:
            os.close(fd)

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()

    def _shown(self, name):
        return f"{self.shown}/{name}" if self.shown else name

    def _where(self, name):
        # (path, dir_fd) arguments for a call on name
        return (name, self.fd) if self.fd is not None else (os.path.join(self.path, name), None)

    def lstat(self, name):
        """The status of name itself, or None when it is missing."""
        path, fd = self._where(name)
        try:
            return os.stat(path, dir_fd=fd, follow_symlinks=False)
        except FileNotFoundError:
            return None

    def refuse_link(self, name):
        status = self.lstat(name)
        if status is not None and stat.S_ISLNK(status.st_mode):
            raise LinkRefused(self._shown(name), self.label)
        return status

    def sub(self, parts, create=True):
        """The subfolder below this one by its '/'-separated parts (made when
        create), or None when it is missing and not to be made."""
        folder, owned = self, False
        try:
            for part in parts:
                inner = folder._child(part, create)
                if owned:
                    folder.close()
                if inner is None:
                    return None
                folder, owned = inner, True
            return folder if owned else Folder(self.path, _dup(self.fd), self.shown, self.label)
        except BaseException:
            if owned:
                folder.close()
            raise

    def _child(self, part, create):
        path, fd = self._where(part)
        shown = self._shown(part)
        if create:
            try:
                os.mkdir(path, dir_fd=fd)
            except FileExistsError:
                pass
        status = self.refuse_link(part)
        if status is None:
            return None
        if not stat.S_ISDIR(status.st_mode):
            raise ValueError(f"{shown} in {self.label} is not a folder")
        full = os.path.join(self.path, part)
        if fd is None:
            return Folder(full, None, shown, self.label)
        try:
            inner = os.open(part, os.O_RDONLY | os.O_DIRECTORY | _NOFOLLOW | _CLOEXEC, dir_fd=fd)
            return Folder(full, inner, shown, self.label)
        except OSError:
            self.refuse_link(part)  # a link put there since the check above
            raise

    def descriptor(self, name, flags, mode=0o666):
        """A descriptor for name, never through a link."""
        path, fd = self._where(name)
        if fd is None:
            self.refuse_link(name)
        try:
            return os.open(path, flags | _NOFOLLOW | _CLOEXEC | _BINARY, mode, dir_fd=fd)
        except OSError:
            # ELOOP for a link, or EEXIST with O_EXCL: either way, say it is a link.
            self.refuse_link(name)
            raise

    def create(self, name):
        """A new file of that name (none must be there) as a binary file object."""
        return os.fdopen(self.descriptor(name, os.O_WRONLY | os.O_CREAT | os.O_EXCL), "wb")

    def replace(self, source, target):
        """Renames source onto target; a link at target is refused first."""
        self.refuse_link(target)
        if self.fd is None:
            os.replace(os.path.join(self.path, source), os.path.join(self.path, target))
        else:
            os.replace(source, target, src_dir_fd=self.fd, dst_dir_fd=self.fd)

    def unlink(self, name, missing_ok=True):
        path, fd = self._where(name)
        try:
            os.unlink(path, dir_fd=fd)
        except FileNotFoundError:
            if not missing_ok:
                raise


def _dup(fd):
    return None if fd is None else os.dup(fd)


def split(name):
    """(folder parts, file name) of a '/'-separated name below the folder."""
    parts = name.split("/")
    return parts[:-1], parts[-1]
